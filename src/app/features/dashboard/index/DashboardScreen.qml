import QtQuick
import QtQuick.Controls
import Kawero

// Three pages side by side (home, samples, codes), swiped or switched from the bottom bar.
Page {
    id: root
    objectName: "dashboardScreen"
    readonly property DashboardController controller: Registry.dashboard()

    background: Rectangle { color: MyApp.theme.background }

    ListView {
        id: pages
        objectName: "dashboardPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        // Pages out of view are discarded, as on the phone.
        cacheBuffer: 0
        clip: true
        model: root.controller.pages
        currentIndex: root.controller.currentIndex
        highlightMoveDuration: 0

        delegate: Loader {
            required property var modelData
            required property int index
            width: pages.width
            height: pages.height
            source: modelData.screen
        }

        onCurrentIndexChanged: root.controller.onChangedPage(currentIndex)
    }

    NumberAnimation {
        id: pageAnimation
        target: pages
        property: "contentX"
        duration: root.controller.pageAnimationMs
        easing.type: Easing.Bezier
        easing.bezierCurve: root.controller.pageCurve
    }

    Connections {
        target: root.controller
        function onPageRequested(index) {
            pageAnimation.stop()
            pageAnimation.from = pages.contentX
            pageAnimation.to = index * pages.width + pages.originX
            pageAnimation.start()
        }
    }

    footer: BottomBar {
        pages: root.controller.pages
        currentIndex: root.controller.currentIndex
        onTapped: (index) => root.controller.changePage(index)
    }
}
