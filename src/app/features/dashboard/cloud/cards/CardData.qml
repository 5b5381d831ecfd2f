import QtQuick
import QtQuick.Controls
import Kawero

// The second tab of the sample screen: the officer's households, green when interviewed, with a
// red check-list mark when checked; a tap opens the household's questionnaire. A supervisor sees
// the exports of the interview and checking workbooks instead.
Rectangle {
    id: card
    required property CloudController controller
    readonly property bool supervisor: controller.petugasTerpilih.supervisor

    color: "white"

    SupervisorPanel {
        objectName: "supervisorPanel"
        visible: card.supervisor
        width: parent.width
        sibuk: card.controller.ekspor.sedangEkspor
        tombol: [
            { text: "Export Temp Pencacahan", objectName: "exportPencacahan",
              ekspor: () => card.controller.ekspor.tempPencacahan(card.controller.listSampel) },
            { text: "Export Temp Pemeriksaan", objectName: "exportPemeriksaan",
              ekspor: () => card.controller.ekspor.tempPemeriksaan(card.controller.listSampel) }
        ]
    }

    ListView {
        id: list
        objectName: "listPendataan"
        anchors.fill: parent
        visible: !card.supervisor
        model: visible ? card.controller.listSampel : null
        clip: true
        spacing: 8
        // At its top the list stays put, so that pulling further down pulls the page to refresh.
        boundsBehavior: Flickable.StopAtBounds

        // Every entry is 100 high, so the list places entries without measuring them; they are made
        // as they scroll into view. Plain Text items keep an entry light.
        delegate: Rectangle {
            id: entry
            required property int index
            required property int sampelIndex
            required property string judul
            required property string subjudul
            required property bool dicacah
            required property bool diperiksa
            objectName: "ruta" + index
            // What a screen reader says of the entry: its title, then its second line.
            Accessible.role: Accessible.ListItem
            Accessible.name: judul
            Accessible.description: subjudul
            width: ListView.view.width
            height: 100
            radius: 12
            color: dicacah ? MyApp.theme.green200 : MyApp.theme.cream

            Text {
                id: title
                objectName: "judul"
                x: 16
                y: 10
                width: entry.width - x - (entry.diperiksa ? 52 : 16)
                text: entry.judul
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.Medium
                color: "black"
            }
            Text {
                objectName: "subjudul"
                x: title.x
                y: title.y + title.height + 2
                width: title.width
                text: entry.subjudul
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 11
                color: MyApp.theme.brown
            }
            Image {
                objectName: "tandaDiperiksa"
                visible: entry.diperiksa
                source: visible ? "qrc:/assets/images/vector/checklist.svg" : ""
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                sourceSize: Qt.size(24, 24)
            }
            TapHandler {
                onTapped: card.controller.bukaKuesioner(entry.sampelIndex)
            }
        }
    }
}
