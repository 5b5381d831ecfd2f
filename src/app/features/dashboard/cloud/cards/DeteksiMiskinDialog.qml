import QtQuick
import QtQuick.Controls
import Kawero

// The early-detection dialog's content: the household's two poverty markings, or the red bar when
// its expenditure per person could not be worked out, and the advice.
Item {
    id: content
    // What CloudController.deteksiMiskin gave when the dialog opened.
    property var deteksi: ({})

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    // A label, a gap and a small box with the marking, sharing the width 20 : 1 : 7; the box is
    // amber for a household marked poor.
    component StatusRow: Row {
        id: row
        property string label
        property string nilai
        property bool miskin
        property string boxName
        width: column.width
        Text {
            objectName: row.boxName + "Label"
            width: row.width * 20 / 28
            anchors.verticalCenter: parent.verticalCenter
            // The colon stays with the word before it: never a line of its own.
            text: row.label.replace(/ :$/, "\u00a0:")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
        }
        Item {
            width: row.width / 28
            height: 1
        }
        Rectangle {
            objectName: row.boxName
            width: row.width * 7 / 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            color: row.miskin ? MyApp.theme.amber : MyApp.theme.green
            Text {
                objectName: "nilai"
                anchors.fill: parent
                anchors.margins: 2
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: row.nilai
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
            }
        }
    }

    Column {
        id: column
        width: parent.width

        StatusRow {
            boxName: "statusPengamatan"
            label: "Status Menurut Pengamatan Pencacah :"
            nilai: content.deteksi.pengamatan || ""
            miskin: content.deteksi.pengamatanMiskin === true
        }
        Item {
            width: 1
            height: 10
        }
        Rectangle {
            objectName: "gagalHitung"
            visible: content.deteksi.gagalHitung === true
            width: column.width
            height: 36
            radius: 6
            color: MyApp.theme.red
            Text {
                anchors.centerIn: parent
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                text: "Input data Pengeluaran Terlebih dahulu"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 13
            }
        }
        StatusRow {
            visible: content.deteksi.gagalHitung !== true
            boxName: "statusPengeluaran"
            label: "Status Menurut Pengeluaran ruta:"
            nilai: content.deteksi.pengeluaran || ""
            miskin: content.deteksi.pengeluaranMiskin === true
        }
        Item {
            width: 1
            height: 20
        }
        Text {
            text: "Keterangan:"
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Text {
            objectName: "keterangan"
            width: column.width
            text: content.deteksi.keterangan || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
        }
    }
}
