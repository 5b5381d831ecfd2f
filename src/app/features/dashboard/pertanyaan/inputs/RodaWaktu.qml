import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The wheels of the date popup and of the time popup: day, month and year, and for a time also
// hour and minute of a 24-hour clock. awal says where they start and what they offer ({tahun,
// bulan, hari, tahunAwal, tahunAkhir}, with jam and menit for a time); every turn after that goes
// to diputar, with the wheels' values.
Item {
    id: picker
    property real pickerHeight: 200
    property var awal: ({})
    property var diputar: null
    property bool siap: false

    readonly property bool denganJam: awal.jam !== undefined
    readonly property int tahunAwal: awal.tahunAwal || 0

    implicitWidth: 360
    implicitHeight: pickerHeight

    function roda() {
        // Read from the wheels themselves: a turn is handed on before bindings on it are updated.
        const wheels = { tahun: picker.tahunAwal + tahunWheel.currentIndex, bulan: bulanWheel.currentIndex + 1,
                         hari: hariWheel.currentIndex + 1 }
        if (picker.denganJam) {
            wheels.jam = jamWheel.currentIndex
            wheels.menit = menitWheel.currentIndex
        }
        return wheels
    }

    // The day wheel offers the days of the month shown, and keeps its day where the month has it.
    function sesuaikanHari() {
        const days = new Date(picker.tahunAwal + tahunWheel.currentIndex, bulanWheel.currentIndex + 1, 0).getDate()
        if (hariWheel.count === days)
            return
        const day = Math.min(hariWheel.currentIndex, days - 1)
        const wasSiap = picker.siap
        picker.siap = false
        hariWheel.model = days
        hariWheel.currentIndex = day
        picker.siap = wasSiap
    }

    function diubah() {
        sesuaikanHari()
        if (picker.siap && picker.diputar)
            picker.diputar(picker.roda())
    }

    // The wheels go to where awal says; only the turns after that are handed on. A Tumbler given a
    // new model puts its wheel back to the first item once it has made the items: the wheels are
    // set again after that.
    onAwalChanged: {
        const first = awal.tahunAwal || 0
        const last = Math.max(first, awal.tahunAkhir || 0)
        tahunWheel.model = last - first + 1
        keAwal()
        Qt.callLater(keAwal)
    }

    function keAwal() {
        siap = false
        const first = awal.tahunAwal || 0
        const last = Math.max(first, awal.tahunAkhir || 0)
        tahunWheel.currentIndex = Math.max(0, Math.min(last - first, (awal.tahun || first) - first))
        bulanWheel.currentIndex = (awal.bulan || 1) - 1
        sesuaikanHari()
        hariWheel.currentIndex = Math.min(hariWheel.count, awal.hari || 1) - 1
        if (awal.jam !== undefined) {
            jamWheel.currentIndex = awal.jam
            menitWheel.currentIndex = awal.menit || 0
        }
        siap = true
    }

    // The row's width in shares: the month wheel takes two, every other wheel one.
    readonly property int bagianSemua: denganJam ? 6 : 4

    component Roda: Tumbler {
        id: wheel
        property var teks: index => String(index)
        property int bagian: 1
        Layout.fillHeight: true
        Layout.preferredWidth: (picker.width - 16) * bagian / picker.bagianSemua
        visibleItemCount: 5
        delegate: Component {
            Label {
                required property int index
                text: wheel.teks(index)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 17
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
        onCurrentIndexChanged: picker.diubah()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0
        Roda {
            id: hariWheel
            objectName: "rodaHari"
            teks: index => String(index + 1).padStart(2, "0")
        }
        Roda {
            id: bulanWheel
            objectName: "rodaBulan"
            model: 12
            bagian: 2
            teks: index => Qt.locale("id_ID").standaloneMonthName(index, Locale.ShortFormat)
        }
        Roda {
            id: tahunWheel
            objectName: "rodaTahun"
            teks: index => String(picker.tahunAwal + index)
        }
        Roda {
            id: jamWheel
            objectName: "rodaJam"
            visible: picker.denganJam
            model: 24
            teks: index => String(index).padStart(2, "0")
        }
        Roda {
            id: menitWheel
            objectName: "rodaMenit"
            visible: picker.denganJam
            model: 60
            teks: index => String(index).padStart(2, "0")
        }
    }
}
