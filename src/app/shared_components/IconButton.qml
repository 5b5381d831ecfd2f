import QtQuick
import QtQuick.Controls
import Kawero

// A small button in the accent orange: an icon and a label, both white. Drawn here rather than by
// the style, so that the colour given is the colour shown.
AbstractButton {
    id: button
    property url iconSource
    property color fill: MyApp.theme.accentOrange

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 30
    font.pixelSize: 13
    font.bold: true
    Accessible.name: text

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: button.iconSource
                sourceSize: Qt.size(16, 16)
                width: 16
                height: 16
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: "white"
            }
        }
    }
    background: Rectangle {
        radius: 6
        color: button.fill
        opacity: button.enabled ? (button.down ? 0.8 : 1) : 0.4
    }
}
