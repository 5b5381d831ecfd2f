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
        name: "HomeScreen"
        when: windowShown

        property var screen: null
        property var dialogs: null
        property var controller: null

        // The spreadsheet's serial day number of a day (the clock reads 17 December 2026, 10:00).
        function serial(y, m, d) {
            return String(Math.round((Date.UTC(y, m - 1, d) - Date.UTC(1899, 11, 30)) / 86400000))
        }

        function officer(kode, nama, status, kabkota, kodekabkota) {
            return { kodePetugas: kode, kabkota: kabkota, nama: nama, status: status, kodekabkota: kodekabkota,
                     pPemutakhiran: "100", pPencacahan: "40", pPemeriksaan: "0", pDokClean: "0", pTerima: "0",
                     pOlah: "0" }
        }

        function initTestCase() {
            TestControls.storeRows("jadwalTerpilih", [
                { no: "1", tanggal: serial(2026, 12, 16), keterangan: "Rapat <b>evaluasi</b>" },
                { no: "2", tanggal: serial(2026, 12, 17), keterangan: "PENCACAHAN tahap 2" },
                { no: "3", tanggal: serial(2026, 12, 20), keterangan: "Pemeriksaan dokumen" }
            ])
            TestControls.storeRows("grafik", [
                { no: "1", kabkota: "Lembah Hijau", pPemutakhiran: "100", pPencacahan: "1", pOlah: "0", pPemeriksaan: "85.5" },
                { no: "2", kabkota: "Pesisir Tanjung Barat", pPemutakhiran: "25", pPencacahan: "60", pOlah: "0", pPemeriksaan: "50.5" }
            ])
            TestControls.storeRows("dataPetugas", [
                officer("M1", "Budi", "PML", "Lembah Hijau", "7601"),
                officer("P1", "<i>Andi</i>", "PCL", "Lembah Hijau", "7601"),
                officer("P2", "Cici", "PCL", "Lembah Hijau", "7601"),
                officer("P9", "Dedi", "PCL", "Pesisir Tanjung Barat", "7602")
            ])
            TestControls.setSheet("jadwal", [["no", "tanggal", "keterangan"], ["1", serial(2026, 12, 17), "Rapat"]])
            TestControls.setSheet("kabupaten", [["no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"],
                                                ["1", "Lembah Hijau", "100", "5", "0", "85.5"]])
            TestControls.setSheet("petugas", [["kodePetugas", "kabkota", "nama", "status", "kodekabkota", "pPemutakhiran",
                                               "pPencacahan", "pPemeriksaan", "pDokClean", "pTerima", "pOlah"],
                                              ["P1", "Lembah Hijau", "<i>Andi</i>", "PCL", "7601", "100", "40", "0", "0", "0", "0"]])
            verify(Navigator.toNamed("/dashboard"))
        }

        function init() {
            screen = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/dashboard/home/HomeScreen.qml"),
                                           root, { width: 412, height: 851 })
            verify(screen)
            dialogs = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                            { width: 412, height: 915 })
            controller = Registry.home()
            // The list is laid out before a finger touches it.
            waitForRendering(screen)
        }

        function cleanup() {
            Dialogs.closeAll()
            TestControls.clearFaults()
        }

        function card(index) {
            return findChild(screen, "jadwalCard" + index)
        }

        function chart(index) {
            return findChild(findChild(screen, "chartSlider"), "chart" + index)
        }

        function openSheet() {
            mouseClick(findChild(screen, "searchButton"))
            tryCompare(Dialogs, "openCount", 1)
            const sheet = dialogs.openDialogs[0]
            tryCompare(sheet, "opened", true)
            waitForRendering(sheet.contentItem)
            return sheet
        }

        // Opens a drop-down of the sheet and taps the entry whose text is label.
        function choose(sheet, dropdown, label) {
            const field = findChild(sheet.contentItem.item, dropdown)
            mouseClick(findChild(field, "dropdownShown"))
            const list = findChild(field, "dropdownList")
            tryCompare(list, "opened", true)
            const entries = findChild(list.contentItem, "dropdownEntries")
            for (let i = 0; i < entries.count; ++i) {
                const entry = findChild(list.contentItem, dropdown + "Entry" + i)
                if (entry.contentItem.text === label) {
                    compare(entry.contentItem.textFormat, Text.PlainText)
                    mouseClick(entry)
                    tryCompare(list, "visible", false)
                    return
                }
            }
            fail("no entry " + label)
        }

        function test_1_cards() {
            compare(findChild(screen, "jadwalSlider").count, 3)
            const expected = [
                { title: "Rapat <b>evaluasi</b>", status: "Lewat", countdown: "10 JAM", colour: "#e53935", date: "Rab, 16/12/2026" },
                { title: "Pencacahan tahap 2", status: "Tinggal", countdown: "14 JAM", colour: "#1e88e5", date: "Kam, 17/12/2026" },
                { title: "Pemeriksaan dokumen", status: "Tinggal", countdown: "3 HARI", colour: "#fb8c00", date: "Min, 20/12/2026" }
            ]
            for (let i = 0; i < 3; ++i) {
                const c = card(i)
                const want = expected[i]
                compare(findChild(c, "cardTitle").text, want.title)
                compare(findChild(c, "cardTitle").textFormat, Text.PlainText)
                compare(findChild(c, "cardStatus").text, want.status)
                compare(findChild(c, "cardCountdown").text, want.countdown)
                compare(String(findChild(c, "cardCountdown").color), want.colour)
                compare(findChild(c, "cardDate").text, want.date)
                compare(c.height, 184)
                tryCompare(findChild(c, "cardImage"), "status", Image.Ready)
            }
        }

        function test_2_greetingAndSearchButton() {
            compare(findChild(screen, "homeGreeting").text, "Hi, ")
            const button = findChild(screen, "searchButton")
            compare(findChild(button, "searchGlyph").text, "\ue805")
            compare(findChild(button, "searchGlyph").font.family, "CustomIcons")
            compare(button.ToolTip.text, "Search")
            verify(button.width <= 50 && button.height <= 50)
        }

        function test_3_sliderTurnsOnItsOwn() {
            const slider = findChild(screen, "jadwalSlider")
            compare(slider.currentIndex, 0)
            TestControls.advance(4999)
            compare(slider.currentIndex, 0)
            TestControls.advance(1)
            compare(slider.currentIndex, 1)
            TestControls.advance(5000)
            TestControls.advance(5000)
            compare(slider.currentIndex, 0) // from the last back to the first

            // A finger on it holds it until lifted.
            mousePress(slider, 200, 100)
            TestControls.advance(15000)
            compare(slider.currentIndex, 0)
            mouseRelease(slider, 200, 100)
            TestControls.advance(5000)
            compare(slider.currentIndex, 1)

            // So does a dialog over the dashboard.
            Dialogs.open({ title: "Update Petugas" })
            TestControls.advance(15000)
            compare(slider.currentIndex, 1)
            Dialogs.closeAll()
            TestControls.advance(5000)
            compare(slider.currentIndex, 2)
        }

        function test_4_provinceCharts() {
            verify(!findChild(screen, "chartSpinner").visible)
            const listing = chart(0)
            compare(findChild(listing, "chartTitle").text, "Progres Pemutakhiran Provinsi Selora (%)")
            compare(findChild(findChild(listing, "barSlot1"), "barCategory").text, "Pesisir Tanj")
            compare(String(findChild(findChild(listing, "barSlot1"), "barCategory").color), "#000000")
            compare(String(findChild(findChild(listing, "barSlot0"), "bar").color), "#a5d6a7")
            compare(String(findChild(findChild(listing, "barSlot1"), "bar").color), "#ef9a9a")

            // A short bar carries its value above it in black; a tall one inside it in white.
            const interviews = chart(1)
            compare(findChild(interviews, "chartTitle").text, "Progres Pencacahan Provinsi Selora (%)")
            const low = findChild(findChild(interviews, "barSlot0"), "barLabel")
            const high = findChild(findChild(interviews, "barSlot1"), "barLabel")
            compare(low.text, "1.00")
            compare(String(low.color), "#000000")
            compare(high.text, "60.00")
            compare(String(high.color), "#ffffff")
            const bar = findChild(findChild(interviews, "barSlot1"), "bar")
            const labelTop = high.mapToItem(bar, 0, 0).y
            verify(labelTop >= 0 && labelTop + high.height <= bar.height)
            compare(String(findChild(findChild(interviews, "barSlot1"), "barCategory").color), "#616161")
        }

        function test_5_choosingAnOfficer() {
            const sheet = openSheet()
            compare(sheet.isSheet, true)
            compare(sheet.height, 250)
            compare(sheet.y, root.height - 250)
            const picker = sheet.contentItem.item
            const save = findChild(picker, "simpanPetugas")
            verify(!save.enabled)

            choose(sheet, "dropdownKabupaten", "Lembah Hijau")
            compare(controller.kabkotaTerpilih, "Lembah Hijau")
            compare(findChild(findChild(picker, "dropdownKabupaten"), "dropdownShown").text, "Lembah Hijau")
            verify(!save.enabled)
            choose(sheet, "dropdownPetugas", "<i>Andi</i> - PCL")
            verify(save.enabled)

            mouseClick(save)
            tryCompare(Dialogs, "openCount", 2)
            const confirm = dialogs.openDialogs[1]
            tryCompare(confirm, "opened", true)
            compare(confirm.title, "Update Petugas")
            verify(findChild(confirm.contentItem, "successAnimation"))
            const siap = findChild(confirm.footer, "dialogButton0")
            compare(siap.text, "Siap")
            mouseClick(siap)
            tryCompare(Dialogs, "openCount", 0)
            compare(findChild(screen, "homeGreeting").text, "Hi, <i>Andi</i>/PCL")
            compare(findChild(screen, "homeGreeting").textFormat, Text.PlainText)
        }

        function test_6_switchShowsTheOfficersRegency() {
            // The officer list the sheet's "Siap" read again holds Andi alone.
            tryCompare(Registry.cloud().listPetugas, "count", 1)
            const toggle = findChild(screen, "tampilProvinsi")
            verify(toggle.checked)
            mouseClick(toggle)
            compare(controller.tampilProvinsi, false)
            verify(!toggle.checked)
            tryCompare(findChild(chart(0), "chartTitle"), "text", "Progres Pemutakhiran Lembah Hijau (%)")
            const listing = chart(0)
            const names = []
            for (let i = 0; findChild(listing, "barSlot" + i); ++i)
                names.push(findChild(findChild(listing, "barSlot" + i), "barCategory").text)
            compare(names, ["<i>Andi</i>"])
            compare(findChild(findChild(listing, "barSlot0"), "barCategory").textFormat, Text.PlainText)
            // Listing update by officer: 100 is light green; no lower bands.
            compare(String(findChild(findChild(listing, "barSlot0"), "bar").color), "#a5d6a7")
            mouseClick(toggle)
            verify(toggle.checked)
            tryCompare(findChild(chart(0), "chartTitle"), "text", "Progres Pemutakhiran Provinsi Selora (%)")
        }

        function test_7_pullToRefresh() {
            const list = findChild(screen, "homeList")
            const pullText = findChild(screen, "homePull")
            const drag = function () {
                mousePress(list, 200, 40)
                for (let y = 60; y <= 420; y += 20)
                    mouseMove(list, 200, y, 16)
                mouseRelease(list, 200, 420, Qt.LeftButton, Qt.NoModifier, 16)
            }
            drag()
            verify(controller.refreshState === Refresh.Refreshing || controller.refreshState === Refresh.Completed)
            tryCompare(controller, "refreshState", Refresh.Completed)
            tryCompare(findChild(pullText, "pullText"), "text", "Berhasil")
            compare(Notices.current.message, "Berhasil")
            compare(findChild(card(0), "cardTitle").text, "Rapat")
            TestControls.advance(3000)

            // The schedule cannot be read: its error, not an older one.
            TestControls.refuse("GET", "jadwal")
            tryVerify(() => list.contentY === 0 && !list.moving)
            drag()
            tryCompare(controller, "refreshState", Refresh.Failed)
            tryCompare(findChild(pullText, "pullText"), "text", "Gagal guys")
            verify(Notices.current.message.length > 0)
            verify(Notices.current.message !== controller.pesanError || controller.pesanError === "")
            TestControls.advance(3000)
        }
    }
}
