import QtQuick
import QtQuick.Controls
import Kawero

// A date question: the date box, which redraws on the notices of this question. "Manual" opens
// the date popup from the bottom, titled with the question, offering the survey's years.
Item {
    id: input
    required property PertanyaanController controller
    required property string qid
    required property string pertanyaan
    property string tanggal: controller.teksTanggal(qid)

    implicitHeight: box.implicitHeight

    Connections {
        target: input.controller
        function onChangedFor(id) {
            if (id === input.qid)
                input.tanggal = input.controller.teksTanggal(input.qid)
        }
    }

    GetDate {
        id: box
        objectName: "tanggal_" + input.qid
        width: parent.width
        label: input.pertanyaan
        value: input.tanggal
        onSekarang: input.controller.tanggalSekarang(input.qid)
        onManual: input.bukaManual()
    }

    Component {
        id: popup
        RodaWaktu {}
    }

    // Every turn of the wheels records the date; "OK" records the date shown when the question
    // had none.
    function bukaManual() {
        const controller = input.controller
        const qid = input.qid
        const dialog = Dialogs.open({
            sheet: true,
            title: input.pertanyaan,
            height: 500,
            content: popup,
            contentProperties: { pickerHeight: 400, awal: controller.bukaTanggal(qid),
                diputar: roda => controller.putarTanggal(qid, roda)
            },
            buttons: [{ text: "OK", color: MyApp.theme.accentOrange,
                        action: () => { controller.tanggalOk(qid); Dialogs.close(dialog) } }]
        })
        return dialog
    }
}
