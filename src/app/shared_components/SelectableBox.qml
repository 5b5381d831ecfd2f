import QtQuick
import QtQuick.Controls
import Kawero

// An option box: a rounded box of the given width with its label centred, orange when selected,
// outlined in light grey otherwise. It never changes its own look: the screen draws it again with
// a new `selected`. A tap anywhere on it emits tapped().
AbstractButton {
    id: box
    property bool selected: false
    property string label: ""
    signal tapped()

    implicitHeight: (Window.height > 0 ? Window.height : 915) / 15
    text: label
    Accessible.name: label
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected

    background: Rectangle {
        objectName: "selectableBoxFill"
        radius: 10
        border.width: 1
        border.color: box.selected ? MyApp.theme.accentOrange : "#DEDEDE"
        color: box.selected ? MyApp.theme.accentOrange : "transparent"
    }

    contentItem: Label {
        objectName: "selectableBoxLabel"
        text: box.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Normal
        color: box.selected ? "white" : Qt.rgba(0, 0, 0, 0.45)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
    }

    onClicked: box.tapped()
}
