import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kawero

// The white panel with the three tabs of the sample tab: the listing update of census blocks,
// the interviews and checks of households, and the households marked poor.
Rectangle {
    id: panel
    required property CloudController controller
    // Margins are shares of the screen's width.
    readonly property real screenWidth: Window.width > 0 ? Window.width : width

    color: "white"
    radius: 50

    // Only the top corners are round.
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: panel.radius
        color: panel.color
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.leftMargin: panel.screenWidth * 0.03
        anchors.rightMargin: panel.screenWidth * 0.05

        // A soft shadow under the bar.
        Repeater {
            model: 3
            Rectangle {
                required property int index
                x: bar.x - index
                y: bar.y + 2 + index
                width: bar.width + 2 * index
                height: bar.height
                radius: bar.radius + index
                color: Qt.rgba(0, 0, 0, 0.05)
            }
        }
        Rectangle {
            id: bar
            width: parent.width
            height: 52
            radius: 26
            color: MyApp.theme.cream

            TabBar {
                id: tabBar
                objectName: "cloudTabBar"
                anchors.fill: parent
                anchors.margins: 6
                currentIndex: views.currentIndex
                background: null
                spacing: 4
                Material.accent: "transparent" // the black marker shows the tab, not the style's underline
                Repeater {
                    model: ["Pemutakhiran", "Pendataan", "Miskin"]
                    TabButton {
                        id: tab
                        required property string modelData
                        required property int index
                        objectName: "cloudTab" + index
                        text: modelData
                        height: tabBar.height
                        contentItem: Label {
                            text: tab.text
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: tab.checked ? "white" : "black"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: tab.checked ? "black" : "transparent"
                        }
                    }
                }
            }
        }

        SwipeView {
            id: views
            objectName: "cloudTabViews"
            anchors.top: bar.bottom
            anchors.topMargin: 12
            anchors.bottom: parent.bottom
            width: parent.width
            currentIndex: tabBar.currentIndex
            clip: true

            CardPemutakhiran {
                objectName: "tabPemutakhiran"
                controller: panel.controller
            }
            CardData {
                objectName: "tabPendataan"
                controller: panel.controller
            }
            CardMiskin {
                objectName: "tabMiskin"
                controller: panel.controller
            }
        }
    }
}
