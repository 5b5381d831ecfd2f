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

        // A notice at the bottom lies over the bar: a tap on "Kode" under it still goes to the bar,
        // and the notice can still be swiped away.
        function test_tapUnderANotice() {
            const overlay = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/NoticeOverlay.qml"), root)
            Notices.show("Tekan sekali lagi untuk keluar", Notices.Info)
            const card = findChild(overlay, "noticeCard")
            const kode = findChild(screen, "navItem2")
            const centre = kode.mapToItem(card, kode.width / 2, kode.height / 2)
            verify(card.contains(centre))

            mouseClick(kode)
            tryCompare(controller, "currentIndex", 2)
            verify(findChild(screen, "kodeScreen"))
            verify(Notices.showing)

            // A finger down on the bar that slides sideways takes the notice with it.
            const home = findChild(screen, "navItem0")
            mousePress(home, home.width / 2, home.height / 2)
            for (let dx = 20; dx <= 300; dx += 20)
                mouseMove(home, home.width / 2 + dx, home.height / 2, 16)
            mouseRelease(home, home.width / 2 + 300, home.height / 2, Qt.LeftButton, Qt.NoModifier, 16)
            tryVerify(() => !Notices.showing)
            Notices.closeAll()
        }

        function settled(index) {
            tryCompare(controller, "currentIndex", index)
            const pages = findChild(screen, "dashboardPages")
            tryVerify(() => !pages.moving && pages.contentX === index * pages.width)
        }

        function siap(host) {
            tryCompare(Dialogs, "openCount", 1)
            const dialog = host.openDialogs[0]
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Update Kuesioner")
            verify(findChild(dialog.contentItem, "successAnimation"))
            const button = findChild(dialog.footer, "dialogButton0")
            compare(button.text, "Siap")
            mouseClick(button)
            tryCompare(Dialogs, "openCount", 0)
        }

        // The header's button of the sample page: with nothing queued its dialog shows at once;
        // with a slow sync it shows when the sync ends, even after the page was swiped away and
        // discarded.
        function test_syncOutcomeOutlivesTheSampelPage() {
            const host = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                               { width: 412, height: 915 })
            mouseClick(findChild(screen, "navItem1"))
            settled(1)
            mouseClick(findChild(screen, "bookButton"))
            siap(host)

            TestControls.setSheet("sampel", [["no", "kabkota", "r101"], ["1", "7601", ""]])
            TestControls.storeList("listoffline", [{ id: "1", r101: "3" }])
            TestControls.delay("POST", ":batchUpdate", 600)
            mouseClick(findChild(screen, "bookButton"))
            verify(Registry.cloud().syncing)
            // The officer goes to another tab, and the sample page is discarded meanwhile, as the
            // list of pages does with a page out of view.
            mouseClick(findChild(screen, "navItem0"))
            settled(0)
            findChild(screen, "cloudScreen").parent.active = false
            tryVerify(() => findChild(screen, "cloudScreen") === null)
            verify(Registry.cloud().syncing)
            compare(Dialogs.openCount, 0)
            tryVerify(() => !Registry.cloud().syncing, 5000)
            siap(host)
            compare(String(TestControls.sheet("sampel")[1][2]), "3")
            TestControls.clearFaults()
        }

        function test_iconsLoad() {
            for (let i = 0; i < 3; ++i)
                tryCompare(findChild(screen, "navIcon" + i), "status", Image.Ready)
        }
    }
}
