import QtQuick
import QtQuick.Controls
import QtTest
import Kawero
import KaweroTest

// The home tab's first start without a network: nothing stored, nothing read.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "HomeFirstStartOffline"
        when: windowShown

        function test_saysThereIsNoDataYetThenAPullLoadsIt() {
            TestControls.refuse("GET", ".")
            verify(Navigator.toNamed("/dashboard"))
            const screen = createTemporaryObject(
                Qt.createComponent("qrc:/Kawero/app/features/dashboard/home/HomeScreen.qml"), root,
                { width: 412, height: 851 })
            const controller = Registry.home()
            tryCompare(controller, "memuat", false)
            const empty = findChild(screen, "chartEmpty")
            verify(empty.visible)
            compare(empty.text, "Belum ada data. Tarik layar ke bawah untuk memuat.")
            verify(!findChild(screen, "chartSpinner").visible)
            compare(findChild(screen, "jadwalSlider").count, 0)

            // Back online, a pull loads the schedule and the charts.
            TestControls.clearFaults()
            TestControls.setSheet("jadwal", [["no", "tanggal", "keterangan"], ["1", "46373", "Rapat"]])
            TestControls.setSheet("kabupaten", [["no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"],
                                                ["1", "Lembah Hijau", "100", "5", "0", "85.5"]])
            TestControls.setSheet("petugas", [["kodePetugas", "kabkota", "nama", "status", "kodekabkota",
                                               "pPemutakhiran", "pPencacahan", "pPemeriksaan", "pDokClean", "pTerima",
                                               "pOlah"],
                                              ["P1", "Lembah Hijau", "Andi", "PCL", "7601", "100", "40", "0", "0", "0",
                                               "0"]])
            const list = findChild(screen, "homeList")
            waitForRendering(screen)
            mousePress(list, 200, 40)
            for (let y = 60; y <= 420; y += 20)
                mouseMove(list, 200, y, 16)
            mouseRelease(list, 200, 420, Qt.LeftButton, Qt.NoModifier, 16)
            tryCompare(controller, "refreshState", Refresh.Completed, 5000)
            verify(!empty.visible)
            verify(findChild(screen, "chartSlider").visible)
            compare(findChild(screen, "jadwalSlider").count, 1)
        }
    }
}
