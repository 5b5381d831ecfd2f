import QtQuick
import QtQuick.Controls
import Kawero

// Three pages side by side (home, samples, codes), swiped or switched from the bottom bar.
Page {
    id: root
    objectName: "dashboardScreen"
    readonly property DashboardController controller: Registry.dashboard()
    readonly property CloudController cloud: Registry.cloud()

    background: Rectangle { color: MyApp.theme.background }

    // The code page's question text: made with the dashboard, so it outlives the page.
    EditableText { id: teksPertanyaan }

    // The outcome of a sync of the offline list, started on the sample page, is shown here: the
    // page may have been swiped away, and discarded, before the sync ends.
    Connections {
        target: root.cloud
        function onKuesionerTerkirim() {
            Dialogs.open({
                title: "Update Kuesioner",
                content: successContent,
                buttons: [{ text: "Siap", color: MyApp.theme.darkGreen }]
            })
        }
    }
    Component {
        id: successContent
        SuccessAnimation {}
    }

    ListView {
        id: pages
        objectName: "dashboardPages"
        // The page whose larger part is in view: what a swipe or the tap animation has reached.
        readonly property int pageInView: width > 0 ? Math.round((contentX - originX) / width) : 0

        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        // Pages out of view are discarded, as on the phone.
        cacheBuffer: 0
        clip: true
        model: root.controller.pages

        delegate: Loader {
            required property var modelData
            width: pages.width
            height: pages.height
            source: modelData.screen
            onLoaded: {
                if (item.teksPertanyaan !== undefined)
                    item.teksPertanyaan = teksPertanyaan
            }
        }

        onPageInViewChanged: root.controller.onChangedPage(pageInView)
        // The page shown is remembered across rebuilds of the screen.
        Component.onCompleted: positionViewAtIndex(root.controller.currentIndex, ListView.Beginning)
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
            pageAnimation.to = pages.originX + index * pages.width
            pageAnimation.start()
        }
    }

    footer: BottomBar {
        pages: root.controller.pages
        currentIndex: root.controller.currentIndex
        onTapped: (index) => root.controller.changePage(index)
    }
}
