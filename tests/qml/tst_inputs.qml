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
            id: signalSpy
            SignalSpy {}
        }
    }
}
