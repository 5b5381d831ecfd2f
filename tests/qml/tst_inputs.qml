import QtQuick
import QtQuick.Controls
import QtTest
import Kawero

// The question input components, drawn only from what they are given.
Item {
    id: root
    width: 412
    height: 915

    TestCase {
        name: "Inputs"
        when: windowShown

        Component {
            id: selectableBox
            SelectableBox {}
        }

        function test_selectableBoxLooksAsItIsTold() {
            const cases = [
                { selected: true, fill: "#da902a", border: "#da902a", label: "#ffffff" },
                { selected: false, fill: "#00000000", border: "#dedede", label: "#73000000" },
            ]
            for (const c of cases) {
                const box = createTemporaryObject(selectableBox, root, { width: 100, label: "Sudah", selected: c.selected })
                const fill = findChild(box, "selectableBoxFill")
                const label = findChild(box, "selectableBoxLabel")
                compare(String(fill.color), c.fill, "fill, selected " + c.selected)
                compare(String(fill.border.color), c.border, "border, selected " + c.selected)
                compare(fill.radius, 10)
                compare(fill.border.width, 1)
                compare(String(label.color), c.label, "label, selected " + c.selected)
                compare(label.text, "Sudah")
                compare(label.textFormat, Text.PlainText)
                compare(label.font.pixelSize, 14)
                compare(box.height, root.Window.height / 15)
            }
        }

        function test_selectableBoxTapRunsItsActionAndKeepsItsLook() {
            const box = createTemporaryObject(selectableBox, root, { width: 100, label: "Belum" })
            const spy = signalSpy.createObject(box, { target: box, signalName: "tapped" })
            mouseClick(box, 5, 5)
            compare(spy.count, 1)
            verify(!box.selected) // the screen redraws it, the box does not select itself
        }

        function test_selectableBoxKeepsItsWidthForALongLabel() {
            const box = createTemporaryObject(selectableBox, root,
                                              { width: 100, label: "Sudah selesai seluruhnya dan diperiksa kembali" })
            compare(box.width, 100)
        }

        Component {
            id: getCurrentProv
            GetCurrentProv {}
        }

        Component {
            id: getDate
            GetDate {}
        }

        function test_locationBoxShowsItsLines() {
            const box = createTemporaryObject(getCurrentProv, root, {
                width: 380, koordinat: "-4.0123456, 119.6234567", derajat: "-4° 0' 44.44\", 119° 37' 24.44\""
            })
            compare(box.height, 100)
            compare(findChild(box, "provLabel").text, "Koordinat :")
            compare(findChild(box, "provKoordinat").text, "-4.0123456, 119.6234567")
            compare(findChild(box, "provDerajat").text, "-4° 0' 44.44\", 119° 37' 24.44\"")
            compare(findChild(box, "provKoordinat").textFormat, Text.PlainText)
            verify(findChild(box, "provLokasi").visible)
            verify(findChild(box, "provManual").visible)
            verify(!findChild(box, "provSibuk").visible)
            compare(String(findChild(box, "provLokasi").background.color), "#da902a")
        }

        function test_locationBoxWithEmptyTexts() {
            const box = createTemporaryObject(getCurrentProv, root, { width: 380 })
            compare(findChild(box, "provLabel").text, "Koordinat :")
            compare(findChild(box, "provKoordinat").text, "")
            compare(findChild(box, "provDerajat").text, "")
        }

        function test_locationBoxWhileBusy() {
            // The lines stay; "Lokasi" gives way to the indicator; "Manual" stays usable.
            const box = createTemporaryObject(getCurrentProv, root, { width: 380, koordinat: "-4.5, 119", sibuk: true })
            verify(findChild(box, "provSibuk").visible)
            verify(!findChild(box, "provLokasi").visible)
            compare(findChild(box, "provKoordinat").text, "-4.5, 119")
            const manual = signalSpy.createObject(box, { target: box, signalName: "manual" })
            mouseClick(findChild(box, "provManual"))
            compare(manual.count, 1)
        }

        function test_locationBoxTaps() {
            const box = createTemporaryObject(getCurrentProv, root, { width: 380 })
            const lokasi = signalSpy.createObject(box, { target: box, signalName: "lokasi" })
            const manual = signalSpy.createObject(box, { target: box, signalName: "manual" })
            mouseClick(findChild(box, "provLokasi"))
            compare(lokasi.count, 1)
            compare(manual.count, 0)
            mouseClick(findChild(box, "provManual"))
            compare(manual.count, 1)
            compare(findChild(box, "provLokasi").text, "Lokasi")
            compare(findChild(box, "provManual").text, "Manual")
        }

        function test_dateBox() {
            const box = createTemporaryObject(getDate, root, { width: 380, label: "Tanggal <b>cacah</b>", value: "05-09-2022" })
            compare(box.height, 100)
            compare(findChild(box, "dateLabel").text, "Tanggal <b>cacah</b> :")
            compare(findChild(box, "dateLabel").textFormat, Text.PlainText)
            compare(findChild(box, "dateValue").text, "05-09-2022")
            compare(findChild(box, "dateSekarang").text, "Sekarang")
            compare(findChild(box, "dateManual").text, "Manual")
            const sekarang = signalSpy.createObject(box, { target: box, signalName: "sekarang" })
            const manual = signalSpy.createObject(box, { target: box, signalName: "manual" })
            mouseClick(findChild(box, "dateSekarang"))
            mouseClick(findChild(box, "dateManual"))
            mouseClick(findChild(box, "dateManual"))
            compare(sekarang.count, 1)
            compare(manual.count, 2)
            compare(findChild(box, "dateValue").text, "05-09-2022") // the box never changes itself
        }

        function test_dateBoxWithoutAValue() {
            const box = createTemporaryObject(getDate, root, { width: 380, label: "Tanggal kirim" })
            compare(findChild(box, "dateLabel").text, "Tanggal kirim :")
            compare(findChild(box, "dateValue").text, "")
        }

        Component {
            id: signalSpy
            SignalSpy {}
        }
    }
}
