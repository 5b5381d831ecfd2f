import QtQuick
import QtQuick.Controls
import Kawero

// The third tab of the sample screen: the officer's households marked poor, by observation or by
// expenditure; a tap opens the household's early detection of poverty.
Rectangle {
    id: card
    required property CloudController controller

    color: "white"

    Rectangle {
        objectName: "miskinKosong"
        visible: card.controller.listMiskin.count === 0
        width: parent.width
        height: 100
        radius: 12
        color: MyApp.theme.cream
        Text {
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            text: "Tidak ada data rumah tangga miskin"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
        }
    }

    ListView {
        id: list
        objectName: "listMiskin"
        anchors.fill: parent
        visible: card.controller.listMiskin.count > 0
        model: card.controller.listMiskin
        clip: true
        spacing: 8
        // At its top the list stays put, so that pulling further down pulls the page to refresh.
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            id: entry
            required property int index
            required property int sampelIndex
            required property string judulMiskin
            required property string subjudulMiskin
            objectName: "miskin" + index
            // What a screen reader says of the entry: its title, then its second line.
            Accessible.role: Accessible.ListItem
            Accessible.name: judulMiskin
            Accessible.description: subjudulMiskin
            width: ListView.view.width
            height: 76
            radius: 12
            color: MyApp.theme.cream

            Text {
                id: title
                objectName: "judul"
                x: 16
                y: 12
                width: entry.width - 32
                text: entry.judulMiskin
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
            Text {
                objectName: "subjudul"
                x: title.x
                y: title.y + title.height + 4
                width: title.width
                text: entry.subjudulMiskin
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12
                color: "#616161"
            }
            TapHandler {
                onTapped: card.buka(entry.sampelIndex)
            }
        }
    }

    Component {
        id: dialogContent
        DeteksiMiskinDialog {}
    }

    // The early-detection dialog of the household at sampelIndex of the officer's list, with the
    // values of this moment; nothing opens for a household without a row.
    function buka(sampelIndex) {
        const deteksi = card.controller.deteksiMiskin(sampelIndex)
        if (deteksi.keterangan === undefined)
            return 0
        return Dialogs.open({
            title: "Deteksi Dini Kemiskinan :",
            color: MyApp.theme.cream,
            content: dialogContent,
            contentProperties: { deteksi: deteksi },
            buttons: [{ text: "OK" }]
        })
    }
}
