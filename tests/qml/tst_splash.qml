import QtQuick
import QtTest
import Kawero
import KaweroTest

// Test cases are invisible; what they make lives in the visible root.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "Splash"
        when: windowShown

        function test_busyUntilTheDashboard() {
            verify(Navigator.toNamed("/splash"))
            const screen = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/splash/SplashScreen.qml"),
                                                 root, { width: 412, height: 915 })
            verify(screen)
            Navigator.attachScreen(screen) // as the window's route stack does
            const busy = findChild(screen, "splashBusy")
            const logo = findChild(screen, "splashLogo")
            verify(busy.visible)
            compare(logo.status, Image.Ready)
            compare(logo.source.toString(), "qrc:/assets/images/raster/logo.png")
            // The three flexible spaces weigh 2:1:1 and fill the whole height.
            const logoTop = logo.mapToItem(screen, 0, 0).y
            const between = busy.mapToItem(screen, 0, 0).y - (logoTop + logo.height)
            const below = screen.height - (busy.mapToItem(screen, 0, 0).y + busy.parent.height)
            verify(between > 0)
            fuzzyCompare(logoTop, 2 * between, 1)
            fuzzyCompare(below, between, 1)

            TestControls.advance(2999)
            verify(busy.visible)
            compare(Navigator.currentRoute, "/splash")
            TestControls.advance(1)
            verify(!busy.visible)
            compare(Navigator.currentRoute, "/dashboard")
        }
    }
}
