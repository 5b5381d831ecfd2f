import QtQuick
import QtTest
import Kawero

// Test cases are invisible; what they make lives in the visible root.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "Dashboard"
        when: windowShown

        property var screen: null
        property var controller: null

        function initTestCase() {
            verify(Navigator.toNamed("/dashboard"))
        }

        function init() {
            screen = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/dashboard/index/DashboardScreen.qml"),
                                           root, { width: 412, height: 915 })
            verify(screen)
            controller = Registry.dashboard()
            controller.changePage(0)
            tryCompare(controller, "currentIndex", 0)
        }

        function iconOf(index) {
            return findChild(screen, "navIcon" + index).source.toString()
        }

        function test_tapKodeFromHome() {
            compare(iconOf(0), "qrc:/assets/images/vector/home_active.svg")
            mouseClick(findChild(screen, "navItem2"))
            tryCompare(controller, "currentIndex", 2)
            tryCompare(findChild(screen, "dashboardPages"), "moving", false)
            compare(findChild(screen, "dashboardPages").pageInView, 2)
            compare(iconOf(2), "qrc:/assets/images/vector/profile_active.svg")
            compare(iconOf(0), "qrc:/assets/images/vector/home.svg")
            compare(iconOf(1), "qrc:/assets/images/vector/wishlist.svg")
            verify(findChild(screen, "kodeScreen"))
        }

        function test_swipeFromSampelToHome() {
            mouseClick(findChild(screen, "navItem1"))
            tryCompare(controller, "currentIndex", 1)
            const pages = findChild(screen, "dashboardPages")
            tryCompare(pages, "moving", false)
            // A finger sliding right across most of the page.
            mousePress(pages, 20, 400)
            for (let x = 40; x <= 380; x += 20)
                mouseMove(pages, x, 400, 16)
            mouseRelease(pages, 380, 400, Qt.LeftButton, Qt.NoModifier, 16)
            tryCompare(pages, "moving", false)
            compare(controller.currentIndex, 0)
            compare(iconOf(0), "qrc:/assets/images/vector/home_active.svg")
        }

        function test_iconsLoad() {
            for (let i = 0; i < 3; ++i)
                tryCompare(findChild(screen, "navIcon" + i), "status", Image.Ready)
        }
    }
}
