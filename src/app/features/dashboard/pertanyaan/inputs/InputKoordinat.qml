import QtQuick
import QtQuick.Controls
import Kawero

// A coordinate question: its text and the location box, which redraws on every general notice.
// "Manual" opens the "Koordinat" dialog with the current coordinate to edit.
Column {
    id: input
    required property PertanyaanController controller
    required property string qid
    required property string pertanyaan
    property int revisi: 0

    spacing: 5

    Label {
        objectName: "teks_" + input.qid
        width: parent.width
        topPadding: 15
        text: input.pertanyaan
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }

    Connections {
        target: input.controller
        function onChanged() { input.revisi++ }
    }

    GetCurrentProv {
        id: box
        objectName: "koordinat_" + input.qid
        width: parent.width
        koordinat: { input.revisi; return input.controller.teksKoordinat(input.qid) }
        derajat: { input.revisi; return input.controller.teksDerajat(input.qid) }
        sibuk: { input.revisi; return input.controller.mencariLokasi(input.qid) }
        onLokasi: input.controller.locationPermission(input.qid)
        onManual: input.bukaManual()
    }

    EditableText {
        id: draft
    }

    Component {
        id: form
        KoordinatForm {}
    }

    function bukaManual() {
        const controller = input.controller
        const qid = input.qid
        draft.text = controller.teksKoordinat(qid)
        const dialog = Dialogs.open({
            title: "Koordinat",
            content: form,
            contentProperties: { draft: draft },
            buttons: [
                { text: "Batal", color: MyApp.theme.alertRed, action: () => Dialogs.close(dialog) },
                { text: "Simpan", color: MyApp.theme.darkGreen,
                  action: () => { controller.koordinatManual(qid, draft.text); Dialogs.close(dialog) } }
            ]
        })
        return dialog
    }
}
