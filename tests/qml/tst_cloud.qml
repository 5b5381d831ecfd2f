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
            const name = findChild(greeting, "greetingName")
            const role = findChild(greeting, "greetingRole")
            compare(name.text + role.text, "Hi, <b>Andi</b><img src=\"http://192.0.2.1/x.png\">/PCL")
            compare(name.textFormat, Text.PlainText)
            compare(role.textFormat, Text.PlainText)
            verify(greeting.width <= root.width * 0.7)
        }

        // A name that fits shows whole, and the role right after it.
        function test_shortNameWhole() {
            TestControls.chooseOfficer("Hamzah Lamba", "PCL")
            const greeting = findChild(screen, "cloudGreeting")
            const name = findChild(greeting, "greetingName")
            const role = findChild(greeting, "greetingRole")
            waitForRendering(greeting)
            compare(greeting.text, "Hi, Hamzah Lamba/PCL")
            verify(!name.truncated)
            verify(Math.abs(role.x - (name.x + name.width)) <= 1, "role at " + role.x + ", name ends at " + (name.x + name.width))
        }

        // A long name gives way to the role, which shows whole within the greeting's 70 %.
        function test_longNameKeepsTheRole() {
            TestControls.chooseOfficer("Nurjannah Ramadhani Binti Abdul Rahman Syahputra", "PCL")
            const greeting = findChild(screen, "cloudGreeting")
            const name = findChild(greeting, "greetingName")
            const role = findChild(greeting, "greetingRole")
            waitForRendering(greeting)
            verify(name.truncated)
            compare(role.text, "/PCL")
            verify(role.visible && !role.truncated)
            verify(role.width >= role.implicitWidth - 0.5, "role " + role.width + " of " + role.implicitWidth)
            const roleEnd = role.mapToItem(root, role.width, 0).x
            verify(roleEnd <= greeting.mapToItem(root, 0, 0).x + root.width * 0.7 + 0.5, "role ends at " + roleEnd)
            compare(name.font.pixelSize, 22)
            compare(role.font.pixelSize, 22)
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
            // From the moment the finger lets go, the indicator tells the refresh, while the page
            // springs back: never the pull's own text again.
            const shown = []
            const record = () => shown.push(label.text)
            label.textChanged.connect(record)
            mouseRelease(screen, 200, 500, Qt.LeftButton, Qt.NoModifier, 16)
            // Nothing is configured here: every loader fails at once, and the indicator says so.
            tryCompare(label, "text", "Gagal guys")
            label.textChanged.disconnect(record)
            compare(shown, ["Sabar ki", "Gagal guys"])
            compare(controller.refreshState, Refresh.Failed)
            compare(findChild(indicator, "pullIcon").source.toString(), "qrc:/assets/images/vector/error.svg")
            tryCompare(indicator, "height", 0)
        }
    }
}
