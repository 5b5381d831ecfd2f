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
        id: test
        name: "KodeScreen"
        when: windowShown

        readonly property var header: ["no", "pekerjaan", "kbli", "kbji", "contoh", "catatan", "pertanyaan",
                                       "tanggapan", "status", "user"]
        readonly property string sentText: "Tukang servis HP di rumah"

        property var screen: null
        property var host: null

        // Worksheet "kode": a code, a code without a KBLI code and without example and note, an
        // open question, and a code whose texts look like markup.
        function sheetRows(answer) {
            return [
                header,
                ["1", "Operator Mesin", "28299", "8189", "Menjalankan mesin bubut", "Termasuk mesin CNC", "", "", "", ""],
                ["2", "Petani padi", "", "6111", "", "", "", "", "", ""],
                ["q1", "", "", "", "", "", "Tukang pijat keliling?", answer || "", "tanya", "Budi"],
                ["4", "<b>Pandai</b> besi", "25931", "7221", "<img src=\"http://127.0.0.1:9/x.png\">", "", "", "", "", ""]
            ]
        }

        function asMaps(rows) {
            return rows.slice(1).map(row => {
                const map = {}
                rows[0].forEach((key, c) => map[key] = row[c])
                return map
            })
        }

        function init() {
            TestControls.clearFaults()
            TestControls.setSheet("kode", sheetRows())
            TestControls.storeRows("kode", asMaps(sheetRows()))
            host = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                         { width: 412, height: 915 })
            screen = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/dashboard/kode/KodeScreen.qml"),
                                           root, { width: 412, height: 851 })
            verify(screen)
            tryCompare(list(), "count", 4)
            tryVerify(() => row(3) !== null)
        }

        // Dialogs leave before their host does.
        function cleanup() {
            Dialogs.closeAll()
            tryVerify(() => host.openDialogs.length === 0)
            Notices.closeAll()
        }

        function list() { return findChild(screen, "kodeList") }
        function row(i) { return findChild(list(), "kodeRow" + i) }
        function dialog() { return host.openDialogs[host.openDialogs.length - 1] }
        function button(i) { return findChild(dialog().footer, "dialogButton" + i) }

        function openForm(text) {
            mouseClick(findChild(screen, "tanyaButton"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(dialog(), "opened", true)
            const input = findChild(dialog().contentItem.item, "questionInput")
            mouseClick(input)
            for (const c of text)
                keyClick(c)
            return input
        }

        function boxText(row, box) { return findChild(findChild(row, box), "boxText").text }

        function test_rows() {
            const code = row(0)
            compare(boxText(code, "tagBox"), "KBLI : 28299")
            compare(findChild(code, "tagBox").color, MyApp.theme.brightGreen)
            verify(findChild(code, "kbjiBox").visible)
            compare(boxText(code, "kbjiBox"), "KBJI : 8189")
            compare(findChild(code, "judul").text, "Operator Mesin")
            compare(findChild(code, "subjudul").text, "Menjalankan mesin bubut")
            compare(code.height, 90)

            // An empty KBLI code still shows its box.
            compare(boxText(row(1), "tagBox"), "KBLI : ")

            const question = row(2)
            compare(boxText(question, "tagBox"), "Tanya")
            compare(findChild(question, "tagBox").color, MyApp.theme.alertRed)
            compare(findChild(question, "tagBox").height, 40)
            verify(!findChild(question, "kbjiBox").visible)
            compare(findChild(question, "judul").text, "Tukang pijat keliling?")
            compare(findChild(question, "subjudul").text, "")

            // Texts from the spreadsheet are never read as markup.
            for (const name of ["judul", "subjudul"])
                compare(findChild(row(3), name).textFormat, Text.PlainText)
        }

        function test_detailShowsOnlyTheLinesWithText_data() {
            return [
                { tag: "code", row: 0, title: "Operator Mesin",
                  lines: { kbliLine: true, kbjiLine: true, contohLine: true, catatanLine: true,
                           pertanyaanLine: false, tanggapanLine: false } },
                { tag: "no KBLI, example or note", row: 1, title: "Petani padi",
                  lines: { kbliLine: false, kbjiLine: true, contohLine: false, catatanLine: false,
                           pertanyaanLine: false, tanggapanLine: false } },
                { tag: "open question", row: 2, title: "",
                  lines: { kbliLine: false, kbjiLine: false, contohLine: false, catatanLine: false,
                           pertanyaanLine: true, tanggapanLine: false } }
            ]
        }

        function test_detailShowsOnlyTheLinesWithText(data) {
            mouseClick(row(data.row))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, data.title)
            const content = dialog().contentItem.item
            for (const name in data.lines)
                compare(findChild(content, name).visible, data.lines[name], name)
            verify(findChild(content, "detailGap").visible)
            compare(button(0).text, "OK")
            mouseClick(button(0))
            tryCompare(Dialogs, "openCount", 0)
        }

        function test_markupStaysText() {
            mouseClick(row(3))
            tryCompare(dialog(), "opened", true)
            compare(findChild(dialog(), "dialogTitle").textFormat, Text.PlainText)
            const example = findChild(findChild(dialog().contentItem.item, "contohLine"), "lineText")
            compare(example.text, "<img src=\"http://127.0.0.1:9/x.png\">")
            compare(example.textFormat, Text.PlainText)
        }

        function test_pullReloadsAndShowsTheAnswer() {
            TestControls.setSheet("kode", sheetRows("Gunakan KBJI 5142"))
            const view = list()
            mousePress(view, 200, 40)
            for (let y = 60; y <= 420; y += 20)
                mouseMove(view, 200, y, 16)
            compare(findChild(screen, "pullText").text, "Release to refresh")
            mouseRelease(view, 200, 420, Qt.LeftButton, Qt.NoModifier, 16)
            tryCompare(screen.controller, "refreshState", Refresh.Completed)
            tryCompare(findChild(row(2), "subjudul"), "text", "Gunakan KBJI 5142")
            compare(findChild(screen, "pullText").text, "Refresh completed")

            mouseClick(row(2))
            tryCompare(dialog(), "opened", true)
            const answer = findChild(dialog().contentItem.item, "tanggapanLine")
            verify(answer.visible)
            compare(findChild(answer, "lineText").text, "Gunakan KBJI 5142")
        }

        function test_searchThenCollapseShowsEveryCode() {
            const field = findChild(screen, "kodeSearchField")
            mouseClick(findChild(screen, "kodeSearchButton"))
            tryVerify(() => field.width > 300)
            const input = findChild(screen, "kodeSearchInput")
            tryVerify(() => input.activeFocus)
            for (const c of "MESIN")
                keyClick(c)
            compare(screen.controller.searchText, "MESIN")
            compare(list().count, 1)
            compare(input.placeholderText, "Search Here")

            mouseClick(findChild(screen, "kodeSearchButton"))
            tryCompare(list(), "count", 4)
            compare(screen.controller.searchText, "")
            compare(field.width, 48)
        }

        function test_questionSent() {
            const input = openForm(sentText)
            compare(dialog().title, "Kegiatan/Pekerjaan")
            compare(input.placeholderText, "Contoh : Operator Mesin di PT Vale")
            compare(button(0).text, "Kirim")
            compare(button(1).text, "Batal")

            mouseClick(button(0))
            // While the question is on its way: a spinner, and no second send.
            verify(screen.controller.isLoading)
            verify(!button(0).enabled)
            verify(findChild(dialog().contentItem.item, "sendingIndicator").visible)

            tryCompare(Dialogs, "openCount", 0)
            compare(screen.teksPertanyaan.text, "")
            const sheet = TestControls.sheet("kode")
            compare(sheet.length, 6)
            compare(sheet[5][6], sentText)
            compare(sheet[5][8], "tanya")
            tryCompare(list(), "count", 5)
            compare(findChild(row(4), "judul").text, sentText)
        }

        function test_questionNotSentKeepsTheForm() {
            TestControls.refuse("POST", ":append$")
            const input = openForm(sentText)
            mouseClick(button(0))
            tryCompare(screen.controller, "isLoading", false)
            compare(Notices.current.message, "Pertanyaan belum terkirim, coba kirim lagi")
            compare(Notices.current.kind, Notices.Error)
            compare(Dialogs.openCount, 1)
            tryVerify(() => input.visible)
            compare(input.text, sentText)
            verify(button(0).enabled)
            compare(TestControls.sheet("kode").length, 5)
            compare(list().count, 4)
        }

        // Past the box's few lines the text scrolls, and the caret stays in view as one types.
        function test_longQuestionScrolls() {
            const input = openForm("Pekerjaan utama")
            const scroll = findChild(dialog().contentItem.item, "questionScroll")
            for (let line = 2; line <= 9; ++line) {
                keyClick(Qt.Key_Return)
                for (const c of "baris " + line)
                    keyClick(c)
            }
            compare(input.text.split("\n").length, 9)
            const flick = scroll.contentItem
            verify(input.height > scroll.height)
            verify(flick.contentY > 0)
            // The caret's whole line is inside the box.
            const caret = input.mapToItem(scroll, input.cursorRectangle.x, input.cursorRectangle.y)
            verify(caret.y >= 0, "caret above the box: " + caret.y)
            verify(caret.y + input.cursorRectangle.height <= scroll.height, "caret below the box: " + caret.y)

            // Back to the start: the first line shows again.
            keyClick(Qt.Key_Home, Qt.ControlModifier)
            compare(input.cursorPosition, 0)
            tryCompare(flick, "contentY", 0)
            mouseClick(button(1))
            tryCompare(Dialogs, "openCount", 0)
        }

        function test_outsideTapKeepsTheTextAndBatalEmptiesIt() {
            openForm("Penambang pasir")
            mouseClick(root, 10, 10)
            tryCompare(Dialogs, "openCount", 0)
            compare(screen.teksPertanyaan.text, "Penambang pasir")

            mouseClick(findChild(screen, "tanyaButton"))
            tryCompare(dialog(), "opened", true)
            compare(findChild(dialog().contentItem.item, "questionInput").text, "Penambang pasir")
            mouseClick(button(1))
            tryCompare(Dialogs, "openCount", 0)
            compare(screen.teksPertanyaan.text, "")
            compare(TestControls.sheet("kode").length, 5)
        }
    }

    TestCase {
        name: "KodePageOnTheDashboard"
        when: windowShown

        function test_questionTextOutlivesThePage() {
            verify(Navigator.toNamed("/dashboard"))
            TestControls.storeRows("kode", [])
            const host = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                               { width: 412, height: 915 })
            const dashboard = createTemporaryObject(
                Qt.createComponent("qrc:/Kawero/app/features/dashboard/index/DashboardScreen.qml"), root,
                { width: 412, height: 915 })
            const pages = findChild(dashboard, "dashboardPages")
            const controller = Registry.dashboard()
            controller.changePage(2)
            tryCompare(controller, "currentIndex", 2)
            tryCompare(pages, "moving", false)
            let page = findChild(dashboard, "kodeScreen")
            const kode = page.controller
            page.teksPertanyaan.text = "Buruh bongkar muat"

            // Leaving the tab ends the page and its controller; the dashboard keeps the text.
            controller.changePage(0)
            tryCompare(controller, "currentIndex", 0)
            tryCompare(pages, "moving", false)
            tryVerify(() => findChild(dashboard, "kodeScreen") === null)
            controller.changePage(2)
            tryCompare(controller, "currentIndex", 2)
            tryCompare(pages, "moving", false)
            page = findChild(dashboard, "kodeScreen")
            verify(page.controller !== kode)
            compare(page.teksPertanyaan.text, "Buruh bongkar muat")
            compare(host.openDialogs.length, 0)
        }
    }
}
