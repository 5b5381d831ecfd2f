import QtQuick
import QtQuick.Controls
import Kawero

// A small square icon button with a grey border: the magnifying glass of the icon font
// "CustomIcons". Pressing it emits clicked().
AbstractButton {
    id: control
    objectName: "searchButton"

    implicitWidth: 50
    implicitHeight: 50
    width: Math.min(implicitWidth, 50)
    height: Math.min(implicitHeight, 50)
    hoverEnabled: true
    ToolTip.text: "Search"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: "Search"

    background: Rectangle {
        radius: 10
        color: control.down ? "#14000000" : "transparent"
        border.color: MyApp.theme.noticeNeutral
        border.width: 1
    }

    contentItem: Text {
        objectName: "searchGlyph"
        text: "\ue805"
        font.family: "CustomIcons"
        font.pixelSize: 22
        color: "#424242"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
