import QtQuick
import QtQuick.Controls
import Kawero

// A button in one fill colour with a bold label, dimmed while pressed and while disabled. Drawn
// here rather than by the style, so that the colour given is the colour shown.
Button {
    id: button

    property color fill: MyApp.theme.primary
    property color textColor: "white"
    property real cornerRadius: 8

    font.bold: true
    Accessible.name: text // its name for a screen reader
    contentItem: Label {
        text: button.text
        font: button.font
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: button.cornerRadius
        color: button.fill
        opacity: button.enabled ? (button.down ? 0.8 : 1) : 0.4
    }
}
