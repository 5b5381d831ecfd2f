import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The greeting of a tab's header: "Hi, " and the chosen officer's name, then "/" and his role, in
// one larger type. When they do not fit its width, the name gives way (cut with an ellipsis); the
// role always shows whole.
RowLayout {
    id: greeting
    property string name // "Hi, " and the name
    property string role // "/" and the role; empty without an officer
    readonly property string text: name + role // the whole greeting, as it reads

    spacing: 0

    Label {
        objectName: "greetingName"
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        text: greeting.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: "#212121"
    }
    Label {
        objectName: "greetingRole"
        // Whole, right after the name; the room left over is its own.
        Layout.minimumWidth: implicitWidth
        Layout.fillWidth: true
        visible: text.length > 0
        text: greeting.role
        textFormat: Text.PlainText
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: "#212121"
    }
}
