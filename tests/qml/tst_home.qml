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
                    compare(entry.height, 48) // a row a finger can hit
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
            compare(findChild(listing, "barCategory1").text, "Pesisir Tanj")
            compare(String(findChild(listing, "barCategory1").color), "#000000")
            compare(String(findChild(listing, "bar0").color), "#a5d6a7")
            compare(String(findChild(listing, "bar1").color), "#ef9a9a")

            // Only the chart in view has its bars; the next gets them as the slider turns to it.
            const slider = findChild(screen, "chartSlider")
            verify(!findChild(chart(1), "bar0"))
            slider.incrementCurrentIndex()
            tryVerify(() => !slider.moving && slider.currentIndex === 1)
            tryVerify(() => !findChild(listing, "bar0"))

            // A short bar carries its value above it in black; a tall one inside it in white.
            const interviews = chart(1)
            compare(findChild(interviews, "chartTitle").text, "Progres Pencacahan Provinsi Selora (%)")
            const low = findChild(interviews, "barLabel0")
            const high = findChild(interviews, "barLabel1")
            compare(low.text, "1.00")
            compare(String(low.color), "#000000")
            compare(high.text, "60.00")
            compare(String(high.color), "#ffffff")
            const bar = findChild(interviews, "bar1")
            const labelTop = high.mapToItem(bar, 0, 0).y
            verify(labelTop >= 0 && labelTop + high.height <= bar.height)
            const lowBar = findChild(interviews, "bar0")
            verify(low.mapToItem(lowBar, 0, 0).y + low.height <= 0)
            compare(String(findChild(interviews, "barCategory1").color), "#616161")
        }

        // Sixty regencies: every bar carries its value; the slanted names are written as densely as
        // they can stand without covering each other, and a set shown later has its own names.
        function test_manyBarsWriteTheNamesThatFit() {
            const rows = []
            for (let i = 1; i <= 60; ++i)
                rows.push({ no: String(i), kabkota: "Kab " + i, pPemutakhiran: String(i), pPencacahan: "0", pOlah: "0",
                            pPemeriksaan: "0" })
            const set = TestControls.provinceCharts(rows)
            const slider = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/features/dashboard/home/ChartSlider.qml"),
                                                 root, { charts: set, width: 412, height: 815 })
            const c = findChild(slider, "chart0")
            verify(c.slanted)
            const step = c.categoryStep
            const line = findChild(c, "barCategory0").height
            verify(step > 1, "step " + step)
            verify(step * c.slot * Math.SQRT1_2 >= line)
            verify((step - 1) * c.slot * Math.SQRT1_2 < line)
            for (let i = 0; i < 60; ++i) {
                compare(findChild(c, "barLabel" + i).text, (i + 1) + ".00")
                const name = findChild(c, "barCategory" + i)
                compare(name !== null, i % step === 0, "name " + i)
                if (name)
                    compare(name.text, "Kab " + (i + 1))
            }

            TestControls.showProvince(set, rows.map(r => Object.assign({}, r, { kabkota: "Kota " + r.no })))
            tryVerify(() => {
                const name = findChild(findChild(slider, "chart0"), "barCategory" + step)
                return name !== null && name.text === "Kota " + (step + 1)
            })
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
            const greeting = findChild(screen, "homeGreeting")
            compare(greeting.text, "Hi, <i>Andi</i>/PCL")
            compare(findChild(greeting, "greetingName").textFormat, Text.PlainText)
            compare(findChild(greeting, "greetingRole").textFormat, Text.PlainText)
            // A short name: the role follows it at once.
            const name = findChild(greeting, "greetingName")
            const role = findChild(greeting, "greetingRole")
            waitForRendering(greeting)
            verify(Math.abs(name.width - name.implicitWidth) <= 1, "name " + name.width + " of " + name.implicitWidth)
            verify(Math.abs(role.x - (name.x + name.width)) <= 1, "role at " + role.x + ", name ends at " + (name.x + name.width))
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
            for (let i = 0; findChild(listing, "barCategory" + i); ++i)
                names.push(findChild(listing, "barCategory" + i).text)
            compare(names, ["<i>Andi</i>"])
            compare(findChild(listing, "barCategory0").textFormat, Text.PlainText)
            // Listing update by officer: 100 is light green; no lower bands.
            compare(String(findChild(listing, "bar0").color), "#a5d6a7")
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
            compare(Notices.current.message, "Akses ke spreadsheet ditolak. Hubungi admin.")
            TestControls.advance(3000)

            // A pull while a refresh runs starts none: it says that the data is still being loaded.
            TestControls.clearFaults()
            // Each of its three reads is held back, within the transfer timeout.
            TestControls.delay("GET", "/values/", 700)
            tryVerify(() => list.contentY === 0 && !list.moving)
            drag()
            compare(controller.refreshState, Refresh.Refreshing)
            tryVerify(() => list.contentY === 0 && !list.moving)
            drag()
            compare(Notices.current.message, "Sabar, data masih dimuat")
            compare(controller.refreshState, Refresh.Refreshing)
            tryCompare(controller, "refreshState", Refresh.Completed, 5000)
            TestControls.clearFaults()
            TestControls.advance(3000)
            compare(Notices.current.message, "Berhasil")
            TestControls.advance(3000)
        }

        // The sheet opened again shows the regency that still limits its officer list; every
        // entry a person taps carries its text for a screen reader.
        function test_8_officerSheetAgreesWhenReopened() {
            const sheet = openSheet()
            const picker = sheet.contentItem.item
            const kabupaten = findChild(picker, "dropdownKabupaten")
            const petugas = findChild(picker, "dropdownPetugas")
            compare(findChild(kabupaten, "dropdownShown").text, "Lembah Hijau")
            compare(findChild(kabupaten, "dropdownField").Accessible.name, "Pilih Kabupaten: Lembah Hijau")
            compare(findChild(petugas, "dropdownShown").text, "Pilih Petugas")
            compare(findChild(petugas, "dropdownField").Accessible.name, "Pilih Petugas")
            compare(findChild(picker, "simpanPetugas").Accessible.name, "Save")

            mouseClick(findChild(petugas, "dropdownShown"))
            const list = findChild(petugas, "dropdownList")
            tryCompare(list, "opened", true)
            const entries = findChild(list.contentItem, "dropdownEntries")
            const names = []
            for (let i = 0; i < entries.count; ++i) {
                const entry = findChild(list.contentItem, "dropdownPetugasEntry" + i)
                compare(entry.Accessible.name, entry.contentItem.text)
                names.push(entry.Accessible.name)
            }
            // The officers of Lembah Hijau, as the store holds them.
            compare(names, ["<i>Andi</i> - PCL"])
            list.close()
            tryCompare(list, "visible", false)

            mouseClick(findChild(kabupaten, "dropdownShown"))
            const regencies = findChild(kabupaten, "dropdownList")
            tryCompare(regencies, "opened", true)
            const regencyEntries = findChild(regencies.contentItem, "dropdownEntries")
            verify(regencyEntries.count > 0)
            for (let i = 0; i < regencyEntries.count; ++i) {
                const entry = findChild(regencies.contentItem, "dropdownKabupatenEntry" + i)
                verify(entry.contentItem.text.length > 0)
                compare(entry.Accessible.name, entry.contentItem.text)
            }
            compare(findChild(regencies.contentItem, "dropdownSearch").Accessible.name, "Cari")
            regencies.close()
        }

        // Every text of the tab is set in the app's bundled typeface (icons in their own font).
        function test_9_oneTypeface() {
            const texts = []
            const walk = function (item) {
                if (item.font !== undefined && item.text !== undefined)
                    texts.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(screen)
            verify(texts.length > 10)
            for (const t of texts) {
                if (t.font.family === "CustomIcons")
                    continue
                compare(t.font.family, "Roboto", (t.objectName || "a text") + " \"" + t.text + "\"")
                if (t.fontInfo !== undefined)
                    compare(t.fontInfo.family, "Roboto", (t.objectName || "a text") + " \"" + t.text + "\"")
            }
        }

        // A long name gives way to the role; both headers greet in one size.
        function test_greetingKeepsTheRole() {
            TestControls.chooseOfficer("Nurjannah Ramadhani Binti Abdul Rahman Syahputra", "PML")
            const greeting = findChild(screen, "homeGreeting")
            const name = findChild(greeting, "greetingName")
            const role = findChild(greeting, "greetingRole")
            waitForRendering(greeting)
            verify(name.truncated)
            compare(role.text, "/PML")
            verify(role.visible && !role.truncated)
            verify(role.width >= role.implicitWidth - 0.5, "role " + role.width + " of " + role.implicitWidth)
            verify(role.mapToItem(greeting, role.width, 0).x <= greeting.width + 0.5)
            verify(greeting.width <= root.width * 0.7 + 0.5)
            compare(name.font.pixelSize, 22)
            compare(role.font.pixelSize, 22)
        }

        // An 80-character milestone gives way to the status and the countdown below it.
        function test_longScheduleTitleGivesWay() {
            const card = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/shared_components/CardCloud.qml"),
                                               root, {
                width: 384, height: 184, status: "Tinggal", countdown: "3 Hari", date: "Min, 20/12/2026",
                title: "Batas akhir pengiriman dokumen hasil pencacahan tahap kedua ke BPS kabupaten/kota"
            })
            const title = findChild(card, "cardTitle")
            const status = findChild(card, "cardStatus")
            waitForRendering(card)
            verify(title.truncated)
            verify(title.y + title.height <= status.mapToItem(card, 0, 0).y, "title ends at " + (title.y + title.height))
            verify(title.contentHeight <= title.height + 0.5, "title's lines reach " + (title.y + title.contentHeight))
            compare(status.text, "Tinggal")
            compare(findChild(card, "cardCountdown").text, "3 HARI")
        }
    }
}
