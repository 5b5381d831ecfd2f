import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// Icons only: the selected page shows its active icon; labels serve as tooltips.
Rectangle {
    id: bar
    property var pages: []
    property int currentIndex: 0
    signal tapped(int index)

    implicitHeight: 64
    color: MyApp.theme.canvas

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: "#E6E1D6"
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: bar.pages
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                readonly property bool active: index === bar.currentIndex
                objectName: "navItem" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                ToolTip.text: modelData.label
                ToolTip.visible: hovered || pressed
                ToolTip.delay: 600
                Accessible.name: modelData.label
                contentItem: Item {
                    Image {
                        objectName: "navIcon" + index
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        sourceSize: Qt.size(56, 56)
                        source: active ? modelData.activeIcon : modelData.icon
                    }
                }
                onClicked: bar.tapped(index)
            }
        }
    }
}
