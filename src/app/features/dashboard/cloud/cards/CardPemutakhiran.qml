import QtQuick
import QtQuick.Controls
import Kawero

// The first tab of the sample screen: the officer's census blocks, green when their listing update
// is done, each opening the listing-update dialog; a supervisor sees the export of the
// listing-update workbook instead.
Rectangle {
    id: card
    required property CloudController controller
    readonly property PemutakhiranForm form: controller.formPemutakhiran
    readonly property bool supervisor: controller.petugasTerpilih.supervisor

    color: "white"

    SupervisorPanel {
        objectName: "supervisorPanel"
        visible: card.supervisor
        width: parent.width
        sibuk: card.controller.ekspor.sedangEkspor
        tombol: [{ text: "Export Temp Pemutakhiran", objectName: "exportMutakhir",
                   ekspor: () => card.controller.ekspor.tempMutakhir(card.controller.listUpdating) }]
    }

    ListView {
        id: list
        objectName: "listPemutakhiran"
        anchors.fill: parent
        visible: !card.supervisor
        model: visible ? card.controller.listUpdating : null
        clip: true
        spacing: 8
        // At its top the list stays put, so that pulling further down pulls the page to refresh.
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            id: entry
            required property int index
            required property string judul
            required property string subjudul
            required property bool selesai
            required property bool tandaTivaro
            objectName: "blok" + index
            // What a screen reader says of the entry: its title, then its second line.
            Accessible.role: Accessible.ListItem
            Accessible.name: judul
            Accessible.description: subjudul
            width: ListView.view.width
            height: Math.max(64, texts.implicitHeight + 24)
            radius: 12
            color: selesai ? MyApp.theme.green200 : MyApp.theme.cream

            Image {
                objectName: "tandaTivaro"
                visible: entry.tandaTivaro
                source: visible ? "qrc:/assets/images/vector/flame.svg" : ""
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                sourceSize: Qt.size(24, 24)
            }
            Column {
                id: texts
                x: entry.tandaTivaro ? 48 : 16
                width: entry.width - x - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "judul"
                    width: parent.width
                    text: entry.judul
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
                Text {
                    objectName: "subjudul"
                    width: parent.width
                    text: entry.subjudul
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: "#616161"
                }
            }
            TapHandler {
                onTapped: card.buka(entry.index)
            }
        }
    }

    Component {
        id: dialogContent
        PemutakhiranDialog {}
    }

    // The listing-update dialog of the block at index.
    function buka(index) {
        const form = card.form
        form.buka(index)
        form.dialog = Dialogs.open({
            title: "",
            content: dialogContent,
            contentProperties: { form: form },
            buttons: [{ text: "Simpan", enabled: () => !form.mengirim, action: () => form.simpan() }]
        })
        return form.dialog
    }
}
