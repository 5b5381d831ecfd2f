import QtQuick
import QtQuick.Controls
import Kawero

// The sample tab: the greeting header with the offline-queue button, and over it the panel of
// three tabs. Pulling the page down refreshes the households, the officers and the poverty line.
Page {
    id: root
    objectName: "cloudScreen"
    readonly property CloudController controller: Registry.cloud()
    // The panel's place is measured on the screen, as on the phone.
    readonly property real screenHeight: Window.height > 0 ? Window.height : height

    background: Rectangle { color: MyApp.theme.background }

    Flickable {
        id: page
        objectName: "cloudPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        // Pulling down only.
        onContentYChanged: if (contentY > 0) contentY = 0

        Item {
            width: page.width
            height: page.height
            y: pull.heldHeight
            Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

            CloudHeader {
                x: 10
                y: 10
                width: parent.width - 20
                controller: root.controller
                screenWidth: root.width
            }

            CloudTabs {
                y: root.screenHeight * 0.1
                width: parent.width
                height: root.screenHeight * 0.8
                controller: root.controller
            }
        }
    }

    PullToRefresh {
        id: pull
        objectName: "pullIndicator"
        list: page
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        threshold: 80
        refreshState: root.controller.refreshState
        idleText: "Pull down Refresh"
        releaseText: "Release to refresh"
        refreshingText: "Sabar ki"
        completedText: "Berhasil"
        failedText: "Gagal guys"
        icons: ({
            idle: "qrc:/assets/images/vector/arrow_down.svg",
            armed: "qrc:/assets/images/vector/refresh.svg",
            completed: "qrc:/assets/images/vector/done.svg",
            failed: "qrc:/assets/images/vector/error.svg"
        })
        onRefreshRequested: root.controller.refreshData()
    }
}
