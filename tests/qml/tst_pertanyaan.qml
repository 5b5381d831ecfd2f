import QtQuick
import QtQuick.Controls
import QtTest
import Kawero
import KaweroTest

// The questionnaire screen, pushed through the navigator as the sample tab pushes it, with the
// app's services on the emulator. The app's clock reads 17 December 2026, 10:00.
Item {
    id: root
    width: 412
    height: 915

    // The route stack, as the app's window keeps it, with a stand-in for the dashboard under the
    // questionnaire.
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item { objectName: "dashboard" }
    }
    Connections {
        target: Navigator
        // Only the questionnaire is drawn here; the dashboard under it is the other tests'.
        function onPushRequested(screen, properties, replace) {
            if (String(screen).endsWith("PertanyaanView.qml"))
                Navigator.attachScreen(stack.push(screen, properties, StackView.Immediate))
        }
        function onPopRequested() {
            stack.pop(StackView.Immediate)
        }
    }
    DialogHost {
        id: dialogs
        anchors.fill: parent
    }

    Component {
        id: dataCard
        CardData {}
    }
    Component {
        id: dateBox
        GetDate {}
    }

    readonly property string tanpaKode: "{\"1\": \"Ya\"}, \"bukan\": {\"2\": \"Tidak\""

    TestCase {
        name: "Pertanyaan"
        when: windowShown

        property var screen: null

        function initTestCase() {
            TestControls.setSheet("sampel", [
                ["no", "namaRuta", "kodePcl", "kabkota", "sPencacahan", "r203k", "r203kp", "catatanKor", "catatanKp",
                 "miskin", "koordinat", "jamKunjungan", "tglCacah", "tglLahirKrt", "ruta"],
                ["7", "Ani <b>Wati</b>", "P1", "7601", "Belum", "1234", "4", "1", "1", "Miskin", "-4.5, 119.25",
                 "05-09-2022 14:07", "05-09-2022", "", "3"],
                ["8", "Budi", "P1", "7601", "Belum", "3", "3", "1", "1", "Tidak", "", "", "", "", "4"]
            ])
            verify(Navigator.toNamed("/dashboard"))
            TestControls.chooseOfficer("Andi", "PCL")
        }

        function init() {
            TestControls.storeList("listoffline", [])
            TestControls.storeList("daftarPertanyaan", [
                { id: "sPencacahan", pertanyaan: "Pencacahan selesai?", jenisPertanyaan: "pilihanbanyak",
                  rincian: "\"Sudah\": \"Sudah\", \"Belum\": \"Belum\"", petugas: "PCL" },
                { id: "r203k", pertanyaan: "Banyaknya ART", jenisPertanyaan: "angka", petugas: "PCL" },
                { id: "koordinat", pertanyaan: "Lokasi", jenisPertanyaan: "koordinat", petugas: "PCL" },
                { id: "jamKunjungan", pertanyaan: "Waktu kunjungan", jenisPertanyaan: "jam", petugas: "PCL" },
                { id: "tglCacah", pertanyaan: "Tanggal cacah", jenisPertanyaan: "tanggal", petugas: "PCL" },
                { id: "tglLahirKrt", pertanyaan: "Tanggal lahir", jenisPertanyaan: "tanggal", petugas: "PCL" },
                { id: "ruta", pertanyaan: "Nomor", jenisPertanyaan: "teks", petugas: "PCL" },
                { id: "catatanKor", pertanyaan: "Catatan", jenisPertanyaan: "pilihanbanyak", rincian: root.tanpaKode,
                  petugas: "PCL" },
                { id: "sPemeriksaan", pertanyaan: "Diperiksa?", jenisPertanyaan: "pilihanbanyak",
                  rincian: "\"Sudah\": \"Sudah\"", petugas: "PML" }
            ])
            screen = open("7")
        }

        function cleanup() {
            Dialogs.closeAll()
            closed()
            TestControls.clearFaults()
            TestControls.failLocation("done")
            while (stack.currentItem.objectName === "pertanyaanView")
                verify(Navigator.back())
        }

        function open(no) {
            const row = TestControls.sheet("sampel")
            const header = row[0]
            const values = row.find(r => r[0] === no)
            const household = {}
            for (let c = 0; c < header.length; ++c)
                household[header[c]] = c < values.length && values[c] !== null ? String(values[c]) : ""
            Navigator.push("qrc:/Kawero/app/features/dashboard/pertanyaan/PertanyaanView.qml", { row: household })
            const view = stack.currentItem
            verify(view && view.objectName === "pertanyaanView")
            waitForRendering(view)
            return view
        }

        // Every dialog closed and gone: a closing dialog still takes the taps until it is.
        function closed() {
            tryVerify(() => dialogs.openDialogs.length === 0)
        }

        function item(name) {
            const found = findChild(screen, name)
            verify(found, name)
            return found
        }

        function scrollTo(name) {
            const list = item("listPertanyaan")
            list.positionViewAtIndex(["sPencacahan", "r203k", "koordinat", "jamKunjungan", "tglCacah", "tglLahirKrt",
                                      "ruta", "catatanKor"].indexOf(name), ListView.Contain)
            waitForRendering(list)
        }

        function answers() {
            return screen.controller.jawaban
        }

        // Wheels at rest: the value each shows stands on the wheels' middle line, all on one line,
        // and exactly one value of each stands there.
        function wheelsAtRest(wheels, names) {
            const middle = wheels.height / 2
            for (const name of names) {
                const wheel = findChild(wheels, name)
                tryVerify(() => !wheel.moving, 3000, name + " still turns")
                tryVerify(() => {
                    const current = wheel.currentItem
                    return current && Math.abs(current.mapToItem(wheels, 0, current.height / 2).y - middle) < 1
                }, 3000, name + " rests off the middle line")
                // The labels the wheel made (its view holds them one level down).
                const labels = []
                const collect = item => {
                    for (const child of Array.from(item.children)) {
                        if (child.text !== undefined)
                            labels.push(child)
                        else
                            collect(child)
                    }
                }
                collect(wheel.contentItem)
                verify(labels.length > 0, name + " shows no values")
                let onLine = 0
                for (const label of labels) {
                    if (!label.visible || label.opacity <= 0)
                        continue
                    const y = label.mapToItem(wheels, 0, label.height / 2).y
                    if (Math.abs(y - middle) < label.height / 2)
                        ++onLine
                }
                compare(onLine, 1, name + ": values on the middle line")
            }
        }

        function test_oneInputPerType() {
            compare(item("namaRuta").text, "Ani <b>Wati</b>")
            compare(item("namaRuta").textFormat, Text.PlainText)
            verify(item("opsi_sPencacahan_0"))
            verify(item("angka_r203k"))
            verify(item("koordinat_koordinat"))
            verify(item("jam_jamKunjungan"))
            verify(item("tanggal_tglCacah"))
            // Another type takes no room; the checker's question is not shown to an enumerator.
            compare(item("pertanyaan_ruta").height, 0)
            // Every input says its question, the time list and the coordinate too.
            compare(item("teks_koordinat").text, "Lokasi")
            compare(item("teks_jamKunjungan").text, "Waktu kunjungan")
            verify(!findChild(screen, "pertanyaan_sPemeriksaan"))
        }

        function test_optionsFromRincian() {
            const sudah = item("opsi_sPencacahan_0")
            const belum = item("opsi_sPencacahan_1")
            compare(sudah.label, "Sudah")
            compare(sudah.width, 132)
            verify(belum.selected) // the stored value
            verify(!sudah.selected)
            mouseClick(sudah)
            verify(sudah.selected)
            verify(!belum.selected)
            compare(screen.controller.pilihan("sPencacahan"), "Sudah")
            // A rincian that is no JSON members shows no options and breaks nothing.
            scrollTo("catatanKor")
            verify(!findChild(screen, "opsi_catatanKor_0"))
            verify(item("pertanyaan_catatanKor").height > 0)
        }

        function test_numberField() {
            const field = item("angka_r203k")
            compare(field.text, "1,234")
            field.forceActiveFocus()
            field.cursorPosition = field.text.length
            keyClick(Qt.Key_5)
            compare(field.text, "12,345")
            compare(field.cursorPosition, 6)
            keyClick(Qt.Key_A) // a letter changes nothing
            compare(field.text, "12,345")
            field.cursorPosition = 2 // after "12"
            keyClick(Qt.Key_9)
            compare(field.text, "129,345")
            compare(field.cursorPosition, 3)
            verify(screen.controller.bisaSimpan)
            // Cleared, the required count is empty: Save goes off, and says why.
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            compare(field.placeholderText, "0")
            verify(!screen.controller.bisaSimpan)
            verify(!item("saveButton").enabled)
            // A letter in the empty field is no answer: it stays empty, and Save stays off.
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Percent)
            compare(field.text, "")
            compare(answers().r203k, "")
            verify(!item("saveButton").enabled)
            item("listPertanyaan").positionViewAtEnd()
            waitForRendering(item("listPertanyaan"))
            verify(item("belumDijawab").visible)
            compare(item("belumDijawab").text, "Belum bisa disimpan, masih kurang:\n\u2022 Banyaknya ART")
        }

        function test_saveSaysWhatIsMissing() {
            item("listPertanyaan").positionViewAtEnd()
            waitForRendering(item("listPertanyaan"))
            const missing = item("belumDijawab")
            verify(missing.visible)
            compare(missing.text, "Belum bisa disimpan, masih kurang:\n\u2022 belum ada jawaban di kunjungan ini")
            scrollTo("sPencacahan")
            mouseClick(item("opsi_sPencacahan_0"))
            verify(item("saveButton").enabled)
            verify(!missing.visible)
        }

        function test_backAsksBeforeDroppingAnswers() {
            // Nothing answered: the arrow leaves at once.
            mouseClick(item("backButton"))
            compare(stack.currentItem.objectName, "dashboard")
            screen = open("7")
            mouseClick(item("opsi_sPencacahan_0"))
            mouseClick(item("backButton"))
            tryCompare(Dialogs, "openCount", 1)
            let ask = dialogs.openDialogs[0]
            compare(ask.title, "Keluar tanpa menyimpan?")
            const stay = findChild(ask.footer, "dialogButton0")
            compare(stay.text, "Tetap di sini")
            mouseClick(stay)
            closed()
            compare(stack.currentItem, screen)
            compare(answers().sPencacahan, "Sudah")
            mouseClick(item("backButton"))
            tryCompare(Dialogs, "openCount", 1)
            ask = dialogs.openDialogs[0]
            const leave = findChild(ask.footer, "dialogButton1")
            compare(leave.text, "Keluar")
            mouseClick(leave)
            closed()
            compare(stack.currentItem.objectName, "dashboard")
            screen = open("7")
        }

        function test_coordinateByHandAndByFix() {
            const box = item("koordinat_koordinat")
            compare(findChild(box, "provKoordinat").text, "-4.5, 119.25")
            compare(findChild(box, "provDerajat").text, "-4° 30' 0.00\", 119° 15' 0.00\"")

            mouseClick(findChild(box, "provManual"))
            tryCompare(Dialogs, "openCount", 1)
            const dialog = dialogs.openDialogs[0]
            compare(dialog.title, "Koordinat")
            const field = findChild(dialog.contentItem, "koordinatField")
            compare(field.text, "-4.5, 119.25") // the current answer
            tryVerify(() => field.activeFocus)
            const batal = findChild(dialog.footer, "dialogButton0")
            const simpan = findChild(dialog.footer, "dialogButton1")
            compare(batal.text, "Batal")
            compare(simpan.text, "Simpan")
            compare(simpan.width, 120)
            compare(simpan.height, 50)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of "-3.25, 118.5")
                keyClick(c)
            mouseClick(simpan)
            closed()
            compare(findChild(box, "provKoordinat").text, "-3.25, 118.5")
            compare(findChild(box, "provDerajat").text, "-3° 15' 0.00\", 118° 30' 0.00\"")
            compare(answers().koordinat, "-3.25, 118.5")

            TestControls.failLocation("woken up")
            mouseClick(findChild(box, "provLokasi"))
            verify(findChild(box, "provSibuk").visible)
            verify(!findChild(box, "provLokasi").visible)
            verify(findChild(box, "provManual").visible)
            TestControls.answerLocation(-4.0123456, 119.6234567)
            compare(findChild(box, "provKoordinat").text, "-4.0123456, 119.6234567")
            compare(findChild(box, "provDerajat").text, "-4° 0' 44.44\", 119° 37' 24.44\"")
            verify(findChild(box, "provLokasi").visible)
        }

        function test_longDateLabelWraps() {
            const box = createTemporaryObject(dateBox, root, {
                width: 380, label: "Tanggal pencacahan rumah tangga oleh petugas pencacah lapangan", value: "01-12-2026" })
            waitForRendering(box)
            const label = findChild(box, "dateLabel")
            compare(label.lineCount, 2)
            verify(!label.truncated)
            compare(findChild(box, "dateValue").text, "01-12-2026")
        }

        function test_timeList() {
            scrollTo("jamKunjungan")
            const list = item("jam_jamKunjungan")
            compare(item("teks_jamKunjungan").text, "Waktu kunjungan")
            compare(item("kotakJam_jamKunjungan").height, 140)
            compare(list.height, 120)
            compare(list.count, 1)
            mouseClick(item("jamSekarang_jamKunjungan"))
            compare(list.count, 2)
            compare(answers().jamKunjungan, "05-09-2022 14:07,17-12-2026 10:00")
            waitForRendering(list)
            mouseClick(findChild(list, "hapusJam_jamKunjungan_0"))
            compare(answers().jamKunjungan, "17-12-2026 10:00")

            // The popup shows the current minute; "OK" adds what it shows.
            mouseClick(item("jamManual_jamKunjungan"))
            tryCompare(Dialogs, "openCount", 1)
            const popup = dialogs.openDialogs[0]
            compare(popup.title, "Waktu kunjungan") // which of the time questions it is
            compare(popup.height, 300 + popup.header.implicitHeight)
            const wheels = popup.contentItem.item
            compare(wheels.implicitHeight, 200)
            compare(findChild(wheels, "rodaJam").currentIndex, 10)
            compare(findChild(wheels, "rodaTahun").count, 2) // last year too
            waitForRendering(wheels)
            wheelsAtRest(wheels, ["rodaHari", "rodaBulan", "rodaTahun", "rodaJam", "rodaMenit"])
            const bulan = findChild(wheels, "rodaBulan")
            waitForRendering(wheels) // laid out with the time's wheels
            compare(bulan.width, 2 * findChild(wheels, "rodaMenit").width)
            compare(findChild(wheels, "rodaMenit").width, (wheels.width - 16) / 6)
            verify(bulan.currentItem.implicitWidth <= bulan.width)
            findChild(wheels, "rodaMenit").currentIndex = 45
            mouseClick(findChild(popup.footer, "dialogButton0"))
            closed()
            compare(answers().jamKunjungan, "17-12-2026 10:00,17-12-2026 10:45")
        }

        function test_dateQuestions() {
            scrollTo("tglLahirKrt")
            const cacah = item("tanggal_tglCacah")
            const lahir = item("tanggal_tglLahirKrt")
            compare(findChild(cacah, "dateValue").text, "05-09-2022")
            compare(findChild(lahir, "dateValue").text, "")
            compare(findChild(lahir, "dateLabel").text, "Tanggal lahir :")
            mouseClick(findChild(lahir, "dateSekarang"))
            compare(findChild(lahir, "dateValue").text, "17-12-2026")
            compare(findChild(cacah, "dateValue").text, "05-09-2022") // each date its own

            // The popup offers this year's dates; turning a wheel records the date shown.
            mouseClick(findChild(cacah, "dateManual"))
            tryCompare(Dialogs, "openCount", 1)
            const popup = dialogs.openDialogs[0]
            compare(popup.title, "Tanggal cacah")
            compare(popup.height, 500 + popup.header.implicitHeight)
            const wheels = popup.contentItem.item
            compare(wheels.implicitHeight, 400)
            compare(findChild(wheels, "rodaTahun").count, 2) // last year and this one
            waitForRendering(wheels)
            wheelsAtRest(wheels, ["rodaHari", "rodaBulan", "rodaTahun"])
            verify(!findChild(wheels, "rodaJam").visible)
            // The wheels share the popup's width, the month's names whole in theirs.
            const bulan = findChild(wheels, "rodaBulan")
            waitForRendering(wheels)
            compare(bulan.width, 2 * findChild(wheels, "rodaHari").width)
            compare(bulan.width + findChild(wheels, "rodaHari").width + findChild(wheels, "rodaTahun").width,
                    wheels.width - 16)
            verify(bulan.currentItem.implicitWidth <= bulan.width)
            // 2022 is not offered: the popup starts on the same day of the nearest year that is.
            bulan.currentIndex = 2
            compare(findChild(cacah, "dateValue").text, "05-03-2025")
            mouseClick(findChild(popup.footer, "dialogButton0"))
            closed()
            compare(answers().tglCacah, "05-03-2025")
            compare(answers().tglLahirKrt, "17-12-2026")
        }

        // The sample tab's household card opens this screen on its household.
        function test_cardTapOpensTheQuestionnaire() {
            Navigator.back()
            const cloud = Registry.cloud()
            cloud.startGetSampel()
            tryCompare(cloud.listSampel, "count", 2)
            const card = createTemporaryObject(dataCard, root, { controller: cloud, width: 380, height: 700 })
            waitForRendering(card)
            mouseClick(findChild(card, "ruta1"))
            tryVerify(() => stack.currentItem.objectName === "pertanyaanView")
            screen = stack.currentItem
            compare(item("namaRuta").text, "Budi")
            compare(screen.controller.pilihan("sPencacahan"), "Belum")
            card.destroy()
        }

        // The road of one result: the household's card, an answer of each type given on the
        // screen, Save, the row in the spreadsheet; then without a way to write, Save keeps the
        // answers and the badge rises; the sample tab's sync sends them and the badge falls.
        function test_roadOfOneResult() {
            Navigator.back()
            const cloud = Registry.cloud()
            cloud.startGetSampel()
            tryCompare(cloud.listSampel, "count", 2)
            const card = createTemporaryObject(dataCard, root, { controller: cloud, width: 380, height: 700 })
            waitForRendering(card)
            mouseClick(findChild(card, "ruta1")) // Budi
            tryVerify(() => stack.currentItem.objectName === "pertanyaanView")
            screen = stack.currentItem
            card.visible = false // the sample tab lies under the questionnaire

            mouseClick(item("opsi_sPencacahan_0"))
            scrollTo("r203k")
            const number = item("angka_r203k")
            number.forceActiveFocus()
            number.selectAll()
            for (const c of "1234")
                keyClick(c)
            scrollTo("koordinat")
            const box = item("koordinat_koordinat")
            mouseClick(findChild(box, "provManual"))
            tryCompare(Dialogs, "openCount", 1)
            const field = findChild(dialogs.openDialogs[0].contentItem, "koordinatField")
            tryVerify(() => field.activeFocus)
            for (const c of "-4.25, 119.5")
                keyClick(c)
            mouseClick(findChild(dialogs.openDialogs[0].footer, "dialogButton1"))
            closed()
            scrollTo("jamKunjungan")
            mouseClick(item("jamSekarang_jamKunjungan"))
            scrollTo("tglCacah")
            mouseClick(findChild(item("tanggal_tglCacah"), "dateSekarang"))
            item("listPertanyaan").positionViewAtEnd()
            waitForRendering(item("listPertanyaan"))
            mouseClick(item("saveButton"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(findChild(dialogs.openDialogs[0].contentItem, "hasilPesan"), "text", "Jawaban terkirim.")
            let row = TestControls.sheet("sampel")[2]
            compare(row.slice(4, 6), ["Sudah", 1234])
            compare(row.slice(10, 13), ["-4.25, 119.5", "17-12-2026 10:00", "17-12-2026"])
            mouseClick(findChild(dialogs.openDialogs[0].footer, "dialogButton0")) // Siap
            closed()

            // No way to write: the second save is kept, and counted.
            TestControls.refuse("POST", "/values")
            card.visible = true
            mouseClick(findChild(card, "ruta1"))
            tryVerify(() => stack.currentItem.objectName === "pertanyaanView")
            screen = stack.currentItem
            card.visible = false
            mouseClick(item("opsi_sPencacahan_1"))
            item("listPertanyaan").positionViewAtEnd()
            waitForRendering(item("listPertanyaan"))
            mouseClick(item("saveButton"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(findChild(dialogs.openDialogs[0].contentItem, "hasilPesan"), "text",
                       "Belum terkirim. Jawaban disimpan di HP ini dan dikirim nanti lewat tombol kirim di halaman Sampel.")
            compare(cloud.jumlahOffline, 1)
            compare(TestControls.sheet("sampel")[2][4], "Sudah")
            mouseClick(findChild(dialogs.openDialogs[0].footer, "dialogButton0"))
            closed()

            // The way back: the sample tab's sync sends them.
            TestControls.clearFaults()
            cloud.updateKuesioner()
            tryCompare(cloud, "jumlahOffline", 0)
            tryVerify(() => TestControls.offlineList() === "")
            row = TestControls.sheet("sampel")[2]
            compare(row[4], "Belum")
            compare(row[5], 1234)
            card.destroy()
            // Put back for the other cases.
            TestControls.setSheet("sampel", [TestControls.sheet("sampel")[0], TestControls.sheet("sampel")[1],
                                             ["8", "Budi", "P1", "7601", "Belum", "3", "3", "1", "1", "Tidak", "", "", "",
                                              "", "4"]])
        }

        // A second tap while the first questionnaire opens: each screen has its own visit, and
        // each saves into its own household's row.
        function test_secondTapHasItsOwnVisit() {
            const first = screen
            const second = open("8")
            verify(second !== first)
            verify(second.controller !== first.controller)
            compare(findChild(first, "namaRuta").text, "Ani <b>Wati</b>")
            compare(findChild(second, "namaRuta").text, "Budi")
            mouseClick(findChild(second, "opsi_sPencacahan_0"))
            compare(second.controller.jawaban.sPencacahan, "Sudah")
            compare(Object.keys(first.controller.jawaban).length, 0)
            const before = TestControls.sheet("sampel")[1][4]
            mouseClick(findChild(second, "saveButton"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(findChild(dialogs.openDialogs[0].contentItem, "hasilPesan"), "text", "Jawaban terkirim.")
            const rows = TestControls.sheet("sampel")
            compare(rows[1][4], before) // household 7 as it was
            compare(rows[2][4], "Sudah")
            // Put back for the other cases.
            TestControls.setSheet("sampel", [rows[0], rows[1], ["8", "Budi", "P1", "7601", "Belum", "3", "3", "1", "1",
                                                                 "Tidak", "", "", "", "", "4"]])
        }

        function test_saveTellsWhereTheAnswersAre() {
            const save = item("saveButton")
            verify(!save.enabled) // nothing answered yet
            mouseClick(item("opsi_sPencacahan_0"))
            verify(save.enabled)
            mouseClick(save)
            tryCompare(Dialogs, "openCount", 1)
            const dialog = dialogs.openDialogs[0]
            compare(dialog.title, "Input Data")
            tryCompare(findChild(dialog.contentItem, "hasilPesan"), "text", "Jawaban terkirim.")
            verify(findChild(dialog.contentItem, "successAnimation"))
            const row = TestControls.sheet("sampel")[1]
            compare(row[4], "Sudah")

            // Without a way to write, the same dialog says the answers wait on the phone.
            Dialogs.closeAll()
            closed()
            TestControls.refuse("POST", "values:batchUpdate")
            mouseClick(item("opsi_sPencacahan_1"))
            mouseClick(save)
            tryCompare(Dialogs, "openCount", 1)
            const kept = dialogs.openDialogs[0]
            tryCompare(findChild(kept.contentItem, "hasilPesan"), "text",
                       "Belum terkirim. Jawaban disimpan di HP ini dan dikirim nanti lewat tombol kirim di halaman Sampel.")
            verify(findChild(kept.contentItem, "hasilTersimpan").visible)
            compare(Registry.cloud().jumlahOffline, 1)
            compare(TestControls.offlineList(), "[{\"sPencacahan\":\"Belum\",\"id\":\"7\"}]")

            // "Siap" leaves the questionnaire.
            const siap = findChild(kept.footer, "dialogButton0")
            compare(siap.text, "Siap")
            verify(siap.enabled)
            mouseClick(siap)
            closed()
            compare(stack.currentItem.objectName, "dashboard")
        }
    }
}
