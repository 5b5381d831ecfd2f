import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.lottieqt
import Kawero
import KaweroTest

// Test cases are invisible; what they make lives in the visible root.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "Overlays"
        when: windowShown

        Component {
            id: animation
            SuccessAnimation {}
        }

        function test_noticeShowsForThreeSeconds() {
            const overlay = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/NoticeOverlay.qml"), root)
            const card = findChild(overlay, "noticeCard")
            verify(!card.visible)
            Notices.show("Berhasil", Notices.Success, "Status Pengiriman")
            verify(card.visible)
            compare(findChild(overlay, "noticeMessage").text, "Berhasil")
            compare(findChild(overlay, "noticeTitle").text, "Status Pengiriman")
            // Error texts from the service are shown as they are, never read as markup.
            compare(findChild(overlay, "noticeMessage").textFormat, Text.PlainText)
            compare(findChild(overlay, "noticeTitle").textFormat, Text.PlainText)
            compare(card.color, MyApp.theme.noticeSuccess)
            verify(card.y > root.height / 2) // bottom of the screen
            TestControls.advance(3000)
            verify(!card.visible)
        }

        function test_noticeSwipedAway() {
            const overlay = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/NoticeOverlay.qml"), root)
            Notices.show("Refresh ulang ki", Notices.Info)
            const card = findChild(overlay, "noticeCard")
            verify(card.visible)
            mouseDrag(card, 20, card.height / 2, card.width * 0.8, 0)
            tryVerify(() => !card.visible)
            verify(!Notices.showing)
        }

        // The green dots of item's area in the window as drawn now (one in eight pixels each way).
        function greenIn(item) {
            const picture = grabImage(root)
            const at = item.mapToItem(root, 0, 0)
            let green = 0
            for (let x = 0; x < item.width; x += 8) {
                for (let y = 0; y < item.height; y += 8) {
                    const c = picture.pixel(at.x + x, at.y + y)
                    if (c.g > 0.5 && c.r < 0.5)
                        ++green
                }
            }
            return green
        }

        // The success dialog's animation plays from its start every time it is shown, not only
        // the first time in a run.
        function test_dialogWithAnimationAndOneButton() {
            const host = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                               { width: 412, height: 915 })
            for (let shown = 1; shown <= 2; ++shown) {
                Dialogs.open({ title: "Update Kuesioner", content: animation,
                               buttons: [{ text: "Siap", color: MyApp.theme.darkGreen }] })
                compare(Dialogs.openCount, 1)
                const dialog = host.openDialogs[0]
                tryCompare(dialog, "opened", true)
                compare(dialog.title, "Update Kuesioner")
                const lottie = findChild(dialog.contentItem, "successAnimation")
                tryCompare(lottie, "status", LottieAnimation.Ready)
                compare(lottie.height, 240)
                const first = greenIn(lottie)
                tryVerify(() => greenIn(lottie) !== first, 1000, "still picture, showing " + shown)
                const button = findChild(dialog.footer, "dialogButton0")
                compare(button.text, "Siap")
                mouseClick(button)
                tryCompare(Dialogs, "openCount", 0)
            }
        }

        function test_controllersCloseDialogs() {
            createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                  { width: 412, height: 915 })
            for (const title of ["one", "two", "three"])
                Dialogs.open({ title: title, buttons: [{ text: "OK" }] })
            compare(Dialogs.openCount, 3)
            Dialogs.closeTop()
            tryCompare(Dialogs, "openCount", 2)
            Dialogs.closeAll()
            tryCompare(Dialogs, "openCount", 0)
        }
    }
}
