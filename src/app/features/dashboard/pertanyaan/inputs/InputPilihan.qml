import QtQuick
import QtQuick.Controls
import Kawero

// A multiple-choice question: its text, then one box per option, left to right and wrapping.
// The boxes redraw on the notices of this question.
Column {
    id: input
    required property PertanyaanController controller
    required property string qid
    required property string pertanyaan
    required property var opsi
    property string pilihan: controller.pilihan(qid)

    Connections {
        target: input.controller
        function onChangedFor(id) {
            if (id === input.qid)
                input.pilihan = input.controller.pilihan(input.qid)
        }
    }

    Label {
        width: parent.width
        topPadding: 20
        bottomPadding: 5
        text: input.pertanyaan
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }

    Flow {
        width: parent.width
        spacing: 10
        Repeater {
            model: input.opsi
            delegate: SelectableBox {
                required property var modelData
                required property int index
                objectName: "opsi_" + input.qid + "_" + index
                width: 132
                label: modelData.label
                selected: modelData.kode === input.pilihan
                onTapped: input.controller.pilihOpsi(input.qid, modelData.kode)
            }
        }
    }
}
