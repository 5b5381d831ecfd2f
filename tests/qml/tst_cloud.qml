import QtQuick
import QtQuick.Controls
import QtTest
import Kawero
import KaweroTest

// Test cases are invisible; what they make lives in the visible root.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "CloudScreen"
        when: windowShown

        property var screen: null
        property var controller: null
        property var dialogs: null

        function initTestCase() {
            verify(Navigator.toNamed("/dashboard"))
        }

        function init() {
            screen = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/dashboard/cloud/CloudScreen.qml"),
                                           root, { width: 412, height: 851 })
            verify(screen)
            dialogs = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                            { width: 412, height: 915 })
            controller = Registry.cloud()
        }

        function text(name) {
            return findChild(screen, name).text
        }

        function test_1_noOfficerChosen() {
            compare(text("cloudGreeting"), "Hi, ")
            compare(text("bookBadgeText"), "0")
            for (let i = 0; i < 3; ++i)
                compare(findChild(screen, "cloudTab" + i).text, ["Pemutakhiran", "Pendataan", "Miskin"][i])
            compare(findChild(screen, "cloudTabViews").currentIndex, 0)
            // The tabs show their empty lists.
            compare(findChild(findChild(screen, "tabPemutakhiran"), "listPemutakhiran").count, 0)
            compare(findChild(findChild(screen, "tabPendataan"), "listPendataan").count, 0)
            verify(findChild(findChild(screen, "tabMiskin"), "miskinKosong").visible)
            compare(findChild(screen, "pullIndicator").height, 0)
        }

        function test_greetingIsPlainText() {
            TestControls.chooseOfficer("<b>Andi</b><img src=\"http://192.0.2.1/x.png\">", "PCL")
            const greeting = findChild(screen, "cloudGreeting")
            compare(greeting.text, "Hi, <b>Andi</b><img src=\"http://192.0.2.1/x.png\">/PCL")
            compare(greeting.textFormat, Text.PlainText)
            verify(greeting.width <= root.width * 0.7)
        }

        function test_badgeFollowsTheCount() {
            controller.updatebadges(12)
            compare(text("bookBadgeText"), "12")
            controller.updatebadges(0)
            compare(text("bookBadgeText"), "0")
        }

        function test_tabsSwitch() {
            const miskin = findChild(screen, "cloudTab2")
            mouseClick(miskin)
            tryCompare(findChild(screen, "cloudTabViews"), "currentIndex", 2)
            verify(miskin.checked)
            compare(miskin.contentItem.color, "#ffffff")
            compare(findChild(screen, "cloudTab0").contentItem.color, "#000000")
        }

        function test_buttonShowsTheDialogWhenNothingWaits() {
            mouseClick(findChild(screen, "bookButton"))
            tryCompare(Dialogs, "openCount", 1)
            const dialog = dialogs.openDialogs[0]
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Update Kuesioner")
            verify(findChild(dialog.contentItem, "successAnimation"))
            const siap = findChild(dialog.footer, "dialogButton0")
            compare(siap.text, "Siap")
            mouseClick(siap)
            tryCompare(Dialogs, "openCount", 0)
        }

        function test_pullToRefresh() {
            const indicator = findChild(screen, "pullIndicator")
            const label = findChild(indicator, "pullText")
            mousePress(screen, 200, 300)
            for (let y = 310; y <= 360; y += 10)
                mouseMove(screen, 200, y, 16)
            tryVerify(() => indicator.height > 0)
            compare(label.text, "Pull down Refresh")
            compare(findChild(indicator, "pullIcon").source.toString(), "qrc:/assets/images/vector/arrow_down.svg")
            for (let y = 380; y <= 500; y += 20)
                mouseMove(screen, 200, y, 16)
            compare(label.text, "Release to refresh")
            mouseRelease(screen, 200, 500, Qt.LeftButton, Qt.NoModifier, 16)
            // Nothing is configured here: every loader fails at once, and the indicator says so.
            tryCompare(label, "text", "Gagal guys")
            compare(controller.refreshState, Refresh.Failed)
            compare(findChild(indicator, "pullIcon").source.toString(), "qrc:/assets/images/vector/error.svg")
            tryCompare(indicator, "height", 0)
        }
    }
}
