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
            verify(logo.mapToItem(screen, 0, 0).y < busy.mapToItem(screen, 0, 0).y)

            TestControls.advance(2999)
            verify(busy.visible)
            compare(Navigator.currentRoute, "/splash")
            TestControls.advance(1)
            verify(!busy.visible)
            compare(Navigator.currentRoute, "/dashboard")
        }
    }
}
