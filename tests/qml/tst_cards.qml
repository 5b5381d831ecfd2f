import QtQuick
import QtQuick.Controls
import QtTest
import Kawero
import KaweroTest

// The three cards of the sample tab, drawn from the cloud controller with the emulator behind it.
Item {
    id: root
    width: 412
    height: 915

    Component {
        id: lineProbe
        TextEdit {
            readOnly: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WordWrap
            textMargin: 0
            padding: 0
        }
    }
    Component {
        id: pemutakhiranComponent
        CardPemutakhiran {}
    }
    Component {
        id: dataComponent
        CardData {}
    }
    Component {
        id: miskinComponent
        CardMiskin {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Cards"
        when: windowShown

        property var controller: null
        property var dialogs: null

        readonly property var blocks: [
            ["no", "kabkota", "nks", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal", "keluargaUpdate",
             "rutaUpdate", "desa", "bs", "sls", "tivaro"],
            ["U1", "7601", "11001", "P1", "P1", "Sudah", "12", "13", "11", "Sukamaju", "001B", "RT 001 [001] RW 002 [002]", "Y"],
            ["U2", "7601", "11002", "P1", "P1", "", "", "", "", "<b>Sukamaju</b>", "002B", "RT 002", ""]
        ]
        readonly property var households: [
            ["no", "kabkota", "nks", "namaRuta", "kodePcl", "kodePml", "sPencacahan", "sPemeriksaan", "sMiskin",
             "miskin", "desa", "bs", "sls", "art", "totalKeluar", "komoditasMakan", "komoditasNonmakan"],
            ["1", "7601", "11001", "SITI AMINAH", "P1", "P1", "Sudah", "", "", "Miskin", "Sukamaju", "001B",
             "RT 001 [001] RW 002", "4", "900", "12", "8"],
            ["2", "7601", "11001", "Budi Santoso bin Haji Abdullah Rahman dari Kampung Sukamaju Hilir, kepala rumah tangga bersama "
             + "istri dan empat anaknya yang tinggal di rumah panggung dekat sungai", "P1", "P1",
             "", "Sudah", "Miskin", "Tidak", "Sukamaju", "001B", "RT 001", "0", "1200", "3", "2"],
            ["3", "7601", "11001", "Citra", "P1", "P1", "", "", "", "", "Sukamaju", "001B", "RT 003", "3", "600", "1", "1"]
        ]

        function initTestCase() {
            verify(Navigator.toNamed("/dashboard"))
            TestControls.setSheet("updating", blocks)
            TestControls.setSheet("sampel", households)
            TestControls.setSheet("garis kemiskinan", [["kode", "kabkota", "gk2022"], ["7601", "Lembah Hijau", 505469.5]])
            controller = Registry.cloud()
        }

        function init() {
            dialogs = createTemporaryObject(Qt.createComponent("qrc:/Kawero/app/core/DialogHost.qml"), root,
                                            { width: 412, height: 915 })
        }

        function cleanup() {
            Dialogs.closeAll()
            Notices.closeAll()
            TestControls.clearFaults()
        }

        // The officer P1 of 7601 with this status, his blocks and households loaded.
        function officer(status) {
            TestControls.chooseOfficer("Andi", status)
            controller.startGetUpdating()
            controller.startGetSampel()
            tryCompare(controller.listUpdating, "count", 2)
            tryCompare(controller.listSampel, "count", 3)
            tryVerify(() => controller.gkTerpilih.known)
        }

        function card(component) {
            const made = createTemporaryObject(component, root, { controller: controller, width: 380, height: 700 })
            verify(made)
            waitForRendering(made)
            return made
        }

        function dialog() { return dialogs.openDialogs[dialogs.openDialogs.length - 1] }
        function content() { return dialog().contentItem.item }

        function test_pemutakhiranList() {
            officer("PCL")
            const c = card(pemutakhiranComponent)
            verify(!findChild(c, "supervisorPanel").visible)
            const done = findChild(c, "blok0")
            compare(done.color, MyApp.theme.green200)
            compare(String(done.color), "#a5d6a7")
            verify(findChild(done, "tandaTivaro").visible)
            compare(findChild(done, "judul").text, "Sukamaju, RT 001  RW 002  ")
            compare(findChild(done, "subjudul").text, "001B - 11001")
            const open = findChild(c, "blok1")
            compare(open.color, MyApp.theme.cream)
            verify(!findChild(open, "tandaTivaro").visible)
            compare(findChild(open, "judul").text, "<b>Sukamaju</b>, RT 002 ")
            compare(findChild(open, "judul").textFormat, Text.PlainText)
            compare(findChild(open, "judul").maximumLineCount, 3)
            compare(findChild(open, "subjudul").maximumLineCount, 1)
            // A screen reader names each entry by its title.
            compare(done.Accessible.name, "Sukamaju, RT 001  RW 002  ")
            compare(done.Accessible.description, "001B - 11001")
            compare(done.Accessible.role, Accessible.ListItem)
        }

        function test_pemutakhiranDialog() {
            officer("PCL")
            const c = card(pemutakhiranComponent)
            mouseClick(findChild(c, "blok0"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, "")
            compare(findChild(content(), "labelStatus").text, "Status Pemutakhiran")
            const sudah = findChild(content(), "opsiSudah")
            const belum = findChild(content(), "opsiBelum")
            compare(sudah.width, 100)
            verify(sudah.selected)
            verify(!belum.selected)
            const awal = findChild(content(), "isian_keluargaAwal")
            compare(awal.text, "12")
            compare(findChild(content(), "isian_keluargaUpdate").text, "13")
            compare(findChild(content(), "isian_rutaUpdate").text, "11")
            tryVerify(() => awal.activeFocus)
            compare(awal.inputMethodHints & Qt.ImhDigitsOnly, Qt.ImhDigitsOnly)
            const simpan = findChild(dialog().footer, "dialogButton0")
            compare(simpan.text, "Simpan")
            verify(simpan.width >= 120 && simpan.height >= 50)

            // "Belum" drops the three fields; "Sudah" brings them back.
            mouseClick(belum)
            verify(belum.selected)
            verify(!sudah.selected)
            verify(!findChild(content(), "isian_keluargaAwal"))
            mouseClick(sudah)
            tryVerify(() => findChild(content(), "isian_keluargaAwal") !== null)
            compare(controller.formPemutakhiran.isianUpdate.sPemutakhiran, "Sudah")

            // Digits only.
            const field = findChild(content(), "isian_keluargaAwal")
            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick("a")
            keyClick("4")
            compare(field.text, "124")
            compare(controller.formPemutakhiran.isianUpdate.keluargaAwal, "124")
        }

        function test_pemutakhiranSimpan() {
            officer("PCL")
            const c = card(pemutakhiranComponent)
            // U2 has no status: neither box is selected and the fields do not show.
            mouseClick(findChild(c, "blok1"))
            tryCompare(dialog(), "opened", true)
            verify(!findChild(content(), "opsiSudah").selected)
            verify(!findChild(content(), "opsiBelum").selected)
            verify(!findChild(content(), "isian_keluargaAwal"))

            mouseClick(findChild(content(), "opsiSudah"))
            tryVerify(() => findChild(content(), "isian_rutaUpdate") !== null)
            const ruta = findChild(content(), "isian_rutaUpdate")
            ruta.forceActiveFocus()
            keyClick("7")
            const simpan = findChild(dialog().footer, "dialogButton0")
            mouseClick(simpan)
            // Two fields are empty: their messages show, nothing is sent, the dialog stays.
            for (const key of ["keluargaAwal", "keluargaUpdate"]) {
                const message = findChild(content(), "galat_" + key)
                verify(message.visible, key)
                compare(message.text, "Wajib diisi bosku")
            }
            verify(!findChild(content(), "galat_rutaUpdate").visible)
            compare(Dialogs.openCount, 1)
            compare(TestControls.sheet("updating")[2][5] || "", "")

            for (const key of ["keluargaAwal", "keluargaUpdate"]) {
                findChild(content(), "isian_" + key).forceActiveFocus()
                keyClick("3")
            }
            mouseClick(simpan)
            tryCompare(Dialogs, "openCount", 0)
            compare(Notices.current.title, "Status Pengiriman")
            compare(Notices.current.message, "Berhasil")
            compare(Notices.current.kind, Notices.Success)
            const row = TestControls.sheet("updating")[2]
            compare(row.slice(0, 9).map(String), ["U2", "7601", "11002", "P1", "P1", "Sudah", "3", "3", "7"])
            // The blocks are read again, and their entries made anew.
            tryVerify(() => findChild(c, "blok1") !== null && String(findChild(c, "blok1").color) === "#a5d6a7")
        }

        function test_pemutakhiranFailureKeepsTheDialog() {
            officer("PCL")
            const c = card(pemutakhiranComponent)
            mouseClick(findChild(c, "blok0"))
            tryCompare(dialog(), "opened", true)
            mouseClick(findChild(content(), "opsiBelum"))
            TestControls.refuse("POST", "values:batchUpdate")
            mouseClick(findChild(dialog().footer, "dialogButton0"))
            tryVerify(() => Notices.current.title === "Perhatian")
            compare(Notices.current.message, "Gagal Kirim karena Akses ke spreadsheet ditolak. Hubungi admin.")
            compare(Notices.current.position, Notices.Top)
            compare(Dialogs.openCount, 1)
            verify(findChild(dialog().footer, "dialogButton0").enabled)
        }

        function test_pullOnAListPullsThePage() {
            officer("PCL")
            const screen = createTemporaryObject(Qt.createComponent(
                "qrc:/Kawero/app/features/dashboard/cloud/CloudScreen.qml"), root, { width: 412, height: 851 })
            // Reads still under way would rebuild the list under the finger.
            tryVerify(() => TestControls.cloudPendingWork() === 0)
            waitForRendering(screen)
            const list = findChild(screen, "listPemutakhiran")
            const entry = findChild(screen, "blok0")
            const at = entry.mapToItem(screen, entry.width / 2, entry.height / 2)
            mousePress(screen, at.x, at.y)
            for (let y = at.y + 10; y <= at.y + 300; y += 10)
                mouseMove(screen, at.x, y, 16)
            // The list stays at its top; the page shows the pull.
            compare(list.verticalOvershoot, 0)
            verify(findChild(screen, "cloudPage").verticalOvershoot < -80)
            compare(findChild(screen, "pullText").text, "Release to refresh")
            mouseRelease(screen, at.x, at.y + 300, Qt.LeftButton, Qt.NoModifier, 16)
            tryVerify(() => controller.refreshState !== Refresh.Refreshing, 5000)
        }

        function test_supervisorPanels() {
            officer("SUPERVISOR")
            const pemutakhiran = card(pemutakhiranComponent)
            const panel = findChild(pemutakhiran, "supervisorPanel")
            verify(panel.visible)
            // 100 high, or more when the app's typeface needs it for the text and the buttons.
            verify(panel.height >= 100 && panel.height <= 110, "panel " + panel.height)
            compare(panel.color, MyApp.theme.cream)
            compare(findChild(panel, "supervisorText").text, "Data terlalu banyak untuk Supervisor")
            const mutakhir = findChild(panel, "exportMutakhir")
            compare(mutakhir.text, "Export Temp Pemutakhiran")
            verify(mutakhir.enabled)
            verify(!findChild(pemutakhiran, "listPemutakhiran").visible)
            compare(findChild(pemutakhiran, "listPemutakhiran").count, 0)

            const data = card(dataComponent)
            const dataPanel = findChild(data, "supervisorPanel")
            verify(dataPanel.visible)
            verify(dataPanel.height >= 100)
            for (const [name, text] of [["exportPencacahan", "Export Temp Pencacahan"],
                                        ["exportPemeriksaan", "Export Temp Pemeriksaan"]]) {
                const button = findChild(dataPanel, name)
                compare(button.text, text)
                verify(button.enabled)
                verify(button.y + button.height <= dataPanel.height)
            }
            compare(findChild(data, "listPendataan").count, 0)
        }

        // A tap on an export button writes its workbook into the documents folder; meanwhile every
        // export button of the panel is disabled, and the outcome is told in a notice.
        function test_exportButtons_data() {
            return [
                { tag: "pencacahan", card: dataComponent, button: "exportPencacahan",
                  file: "template_cacah.xls", pesan: "template_cacah.xls tersimpan di folder KAWERO: 3 baris" },
                { tag: "pemeriksaan", card: dataComponent, button: "exportPemeriksaan",
                  file: "template_periksa.xls", pesan: "template_periksa.xls tersimpan di folder KAWERO: 3 baris" },
                { tag: "mutakhir", card: pemutakhiranComponent, button: "exportMutakhir",
                  file: "template_mutakhir.xlsx", pesan: "template_mutakhir.xlsx tersimpan di folder KAWERO: 2 baris" }
            ]
        }

        function test_exportButtons(data) {
            officer("SUPERVISOR")
            verify(!TestControls.documentExists("KAWERO/" + data.file))
            const panel = findChild(card(data.card), "supervisorPanel")
            const button = findChild(panel, data.button)
            mouseClick(button)
            verify(controller.ekspor.sedangEkspor)
            verify(!button.enabled)
            verify(findChild(panel, "eksporBerjalan").running)
            tryVerify(() => !controller.ekspor.sedangEkspor, 5000)
            verify(TestControls.documentExists("KAWERO/" + data.file))
            verify(button.enabled)
            compare(Notices.current.message, data.pesan)
            compare(Notices.current.kind, Notices.Success)
        }

        function test_pendataanList_data() {
            return [
                { tag: "PCL", status: "PCL", subjudul: "Sukamaju, RT 001 RW 002, 001B [11001]" },
                { tag: "PML", status: "PML", subjudul: "Sukamaju, RT 001 RW 002, 001B [11001]\nPCL : P1" }
            ]
        }

        function test_pendataanList(data) {
            officer(data.status)
            const c = card(dataComponent)
            verify(!findChild(c, "supervisorPanel").visible)
            const interviewed = findChild(c, "ruta0")
            compare(interviewed.height, 100)
            compare(interviewed.color, MyApp.theme.green200)
            verify(!findChild(interviewed, "tandaDiperiksa").visible)
            compare(findChild(interviewed, "judul").text, "SITI AMINAH")
            compare(findChild(interviewed, "subjudul").text, data.subjudul)
            compare(String(findChild(interviewed, "subjudul").color), "#795548")
            const checked = findChild(c, "ruta1")
            compare(checked.height, 100)
            compare(checked.color, MyApp.theme.cream)
            verify(findChild(checked, "tandaDiperiksa").visible)
            const title = findChild(checked, "judul")
            compare(title.maximumLineCount, 2)
            verify(title.truncated)
            compare(findChild(checked, "subjudul").maximumLineCount, 3)
            compare(interviewed.Accessible.name, "SITI AMINAH")
            compare(interviewed.Accessible.description, data.subjudul)
        }

        function test_pendataanTapOpensTheQuestionnaire() {
            officer("PCL")
            const c = card(dataComponent)
            const pushed = createTemporaryObject(spyComponent, root, { target: Navigator, signalName: "pushRequested" })
            mouseClick(findChild(c, "ruta2"))
            compare(pushed.count, 1)
            compare(String(pushed.signalArguments[0][0]), "qrc:/Kawero/app/features/dashboard/pertanyaan/PertanyaanView.qml")
            const row = pushed.signalArguments[0][1].row
            compare(row.no, "3")
            compare(row.namaRuta, "Citra")
            compare(row.totalKeluar, "600")
            verify(Navigator.back())
        }

        function test_pendataanEmpty() {
            TestControls.setSheet("sampel", [households[0], ["9", "7602", "21001", "Eko", "P9", "M2", "", "", "Miskin",
                                                             "", "Tanjung", "004B", "RT 004", "2", "10", "1", "1"]])
            TestControls.chooseOfficer("Andi", "PCL")
            controller.startGetSampel()
            tryCompare(controller.listSampel, "count", 0)
            const c = card(dataComponent)
            compare(c.color, "#ffffff")
            compare(findChild(c, "listPendataan").count, 0)
            verify(!findChild(c, "supervisorPanel").visible)
            // The poverty card says that none is poor.
            const miskin = card(miskinComponent)
            const none = findChild(miskin, "miskinKosong")
            verify(none.visible)
            compare(none.height, 100)
            compare(none.children[0].text, "Tidak ada data rumah tangga miskin")
            TestControls.setSheet("sampel", households)
        }

        function test_miskinList() {
            officer("PCL")
            const c = card(miskinComponent)
            verify(!findChild(c, "miskinKosong").visible)
            compare(findChild(c, "listMiskin").count, 2)
            const siti = findChild(c, "miskin0")
            compare(findChild(siti, "judul").text, "Siti aminah")
            compare(findChild(siti, "subjudul").text, "Desa : Sukamaju,  BS : 001B\nNKS : 11001, PCL : P1")
            compare(findChild(siti, "judul").maximumLineCount, 1)
            compare(findChild(siti, "subjudul").maximumLineCount, 2)
            compare(siti.Accessible.name, "Siti aminah")
        }

        // With the keyboard up, the dialog moves above it and "Simpan" stays in sight; its content
        // scrolls in the room left.
        function test_pemutakhiranDialogAboveTheKeyboard() {
            officer("PCL")
            const c = card(pemutakhiranComponent)
            mouseClick(findChild(c, "blok0"))
            tryCompare(dialog(), "opened", true)
            const shown = dialog()
            shown.keyboardHeight = 600
            const simpan = findChild(shown.footer, "dialogButton0")
            tryVerify(() => simpan.mapToItem(root, 0, simpan.height).y <= root.height - 600)
            verify(shown.y >= 0)
            // Taps still reach it: the status tapped, the form checks and sends.
            mouseClick(findChild(content(), "opsiSudah"))
            mouseClick(simpan)
            tryCompare(Dialogs, "openCount", 0)
            compare(Notices.current.message, "Berhasil")
        }

        function test_deteksiMiskin() {
            officer("PCL")
            const c = card(miskinComponent)
            mouseClick(findChild(c, "miskin0"))
            tryCompare(Dialogs, "openCount", 1)
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, "Deteksi Dini Kemiskinan :")
            compare(dialog().background.color, MyApp.theme.cream)
            const ok = findChild(dialog().footer, "dialogButton0")
            compare(ok.text, "OK")
            verify(ok.width >= 120 && ok.height >= 50)
            const pengamatan = findChild(content(), "statusPengamatan")
            compare(findChild(pengamatan, "nilai").text, "Miskin")
            compare(String(pengamatan.color), "#ffc107")
            // Marked poor by observation only: the expenditure box is green with its own (empty) text.
            const pengeluaran = findChild(content(), "statusPengeluaran")
            verify(pengeluaran.visible)
            compare(String(pengeluaran.color), "#4caf50")
            compare(findChild(pengeluaran, "nilai").text, "")
            verify(!findChild(content(), "gagalHitung").visible)
            // At any width the label wraps to, its colon never starts a line of its own.
            // (An editor laid out like the label tells where its lines start.)
            const label = findChild(content(), "statusPengamatanLabel")
            const probe = createTemporaryObject(lineProbe, root, { text: label.text, font: label.font })
            for (let width = 60; width <= 320; width += 2) {
                probe.width = width
                for (let line = 0; line < probe.lineCount; ++line) {
                    const first = probe.positionAt(1, (line + 0.5) * probe.contentHeight / probe.lineCount)
                    verify(probe.text.charAt(first) !== ":", "a line starting with the colon at width " + width)
                }
            }
            compare(findChild(content(), "keterangan").text,
                    "1. Nilai pengeluaran per kapita per bulan: Rp.225 lebih kecil dari Garis Kemiskinan Lembah Hijau "
                    + "yaitu Rp.505,470. Jumlah komoditas makanan: 12. Jumlah komoditas bukan makanan: 8.\n Cek kembali "
                    + "dokumen, kelengkapan (komoditas yang terisi) dan kewajaran isian dst.\n2. Lakukan revisit ke "
                    + "rumah tangga jika diperlukan\n3. Tambahkan catatan di Blok Catatan terkait kondisi rumah tangga "
                    + "jika seluruh isian sudah sesuai")
            mouseClick(ok)
            tryCompare(Dialogs, "openCount", 0)

            // No members entered: the red bar in place of the expenditure row, and no amount.
            mouseClick(findChild(c, "miskin1"))
            tryCompare(dialog(), "opened", true)
            compare(String(findChild(content(), "statusPengamatan").color), "#4caf50")
            const bar = findChild(content(), "gagalHitung")
            verify(bar.visible)
            compare(String(bar.color), "#f44336")
            compare(bar.children[0].text, "Input data Pengeluaran Terlebih dahulu")
            verify(!findChild(content(), "statusPengeluaran").visible)
            verify(findChild(content(), "keterangan").text.startsWith(
                       "1. Nilai pengeluaran per kapita per bulan belum dapat dihitung. Garis Kemiskinan Lembah Hijau"))
        }
    }
}
