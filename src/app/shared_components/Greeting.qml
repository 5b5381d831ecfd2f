import QtQuick
import QtQuick.Controls
import Kawero

// The greeting of a tab's header: "Hi, " and the chosen officer's name, then "/" and his role, in
// one larger type. When they do not fit its width, the name gives way (cut with an ellipsis); the
// role always shows whole, right after the name.
Item {
    id: greeting
    property string name // "Hi, " and the name
    property string role // "/" and the role; empty without an officer
    readonly property string text: name + role // the whole greeting, as it reads

    implicitWidth: nameLabel.implicitWidth + roleLabel.implicitWidth
    implicitHeight: Math.max(nameLabel.implicitHeight, roleLabel.implicitHeight)

    Label {
        id: nameLabel
        objectName: "greetingName"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, greeting.width - roleLabel.implicitWidth))
        text: greeting.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: "#212121"
    }
    Label {
        id: roleLabel
        objectName: "greetingRole"
        anchors.verticalCenter: parent.verticalCenter
        x: nameLabel.width
        visible: text.length > 0
        text: greeting.role
        textFormat: Text.PlainText
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: "#212121"
    }
}
