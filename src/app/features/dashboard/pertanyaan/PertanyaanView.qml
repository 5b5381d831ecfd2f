import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The questionnaire of one household row: its name, its questions and "Save". The page has its
// own controller for this visit; the answers of the visit go with it when the page is left,
// except those saved, which the app sends or keeps.
Page {
    id: root
    objectName: "pertanyaanView"
    property var row: ({})
    readonly property PertanyaanController controller: Registry.pertanyaan(root)
    // The household is opened before the inputs are made, so that each starts from its value.
    property bool dibuka: false

    background: Rectangle { color: MyApp.theme.background }

    Component.onCompleted: {
        controller.bukaRuta(root.row)
        dibuka = true
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 22
                onClicked: root.kembali()
            }
            Label {
                objectName: "namaRuta"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.controller.namaRuta
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 18
            }
            Item { width: 48 }
        }
    }

    ListpertanyaanView {
        id: list
        anchors.fill: parent
        controller: root.controller
        model: root.dibuka ? root.controller.listPertanyaan : null

        footer: Column {
            width: list.width - list.leftMargin - list.rightMargin
            topPadding: 20
            bottomPadding: 20
            spacing: 10
            FilledButton {
                objectName: "saveButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 240)
                height: 48
                text: "Save"
                fill: MyApp.theme.darkTeal
                enabled: root.controller.bisaSimpan
                onClicked: root.simpan()
            }
            // Why Save is grey: what is still missing, in the order it is checked.
            Label {
                objectName: "belumDijawab"
                width: parent.width
                visible: !root.controller.bisaSimpan && root.controller.belumDijawab.length > 0
                text: "Belum bisa disimpan, masih kurang:\n"
                      + root.controller.belumDijawab.map(t => "\u2022 " + t).join("\n")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: MyApp.theme.alertRed
                font.pixelSize: 13
            }
        }
    }

    Component {
        id: tanyaKeluar
        Label {
            text: "Jawaban kunjungan ini belum disimpan. Kalau keluar sekarang, jawaban itu hilang."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            padding: 8
        }
    }

    // Leaving the visit (the back arrow, and the system's back through the window): with answers
    // that no Save took, it asks first.
    function kembali() {
        if (!root.controller.adaPerubahan) {
            Navigator.back()
            return
        }
        const dialog = Dialogs.open({
            title: "Keluar tanpa menyimpan?",
            content: tanyaKeluar,
            buttons: [
                { text: "Tetap di sini", color: MyApp.theme.darkGreen, action: () => Dialogs.close(dialog) },
                { text: "Keluar", color: MyApp.theme.alertRed,
                  action: () => { Dialogs.close(dialog); Navigator.back() } }
            ]
        })
    }

    Component {
        id: hasilContent
        HasilSimpan {}
    }

    // Save: the answers go on their way, and the dialog tells where they are. "Siap" (once they
    // are safe on the phone, and no position is awaited for them) leaves the questionnaire.
    function simpan() {
        const controller = root.controller
        controller.updateSampel()
        const dialog = Dialogs.open({
            title: "Input Data",
            content: hasilContent,
            contentProperties: { controller: controller },
            dismissible: false,
            buttons: [{ text: "Siap", color: MyApp.theme.darkGreen,
                        enabled: () => controller.bisaSelesai,
                        action: () => { Dialogs.close(dialog); Navigator.back() } }]
        })
        return dialog
    }
}
