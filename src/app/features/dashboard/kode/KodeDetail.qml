import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// A code's details: its KBLI and KBJI codes on green chips, a gap, then its example, note,
// question and answer under their labels; a line shows only when its text is not empty.
Rectangle {
    id: detail
    property var entry: ({})

    implicitWidth: 320
    implicitHeight: Math.min(column.implicitHeight + 24, 460)
    radius: 10
    color: MyApp.theme.cream

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 6

            Repeater {
                model: [
                    { name: "kbliLine", label: "KBLI :", code: detail.entry.kbli || "", color: MyApp.theme.brightGreen },
                    { name: "kbjiLine", label: "KBJI :", code: detail.entry.kbji || "", color: MyApp.theme.green200 }
                ]
                delegate: RowLayout {
                    required property var modelData
                    objectName: modelData.name
                    visible: modelData.code !== ""
                    spacing: 8
                    Label {
                        text: modelData.label
                        font.bold: true
                    }
                    Rectangle {
                        implicitWidth: chip.implicitWidth + 16
                        implicitHeight: chip.implicitHeight + 6
                        radius: height / 2
                        color: modelData.color
                        Label {
                            id: chip
                            anchors.centerIn: parent
                            text: modelData.code
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            Item {
                objectName: "detailGap"
                implicitHeight: 8
            }

            Repeater {
                model: [
                    { name: "contohLine", label: "Keterangan:", text: detail.entry.contoh || "" },
                    { name: "catatanLine", label: "Catatan:", text: detail.entry.catatan || "" },
                    { name: "pertanyaanLine", label: "Pertanyaan:", text: detail.entry.pertanyaan || "" },
                    { name: "tanggapanLine", label: "Tanggapan:", text: detail.entry.tanggapan || "" }
                ]
                delegate: ColumnLayout {
                    required property var modelData
                    objectName: modelData.name
                    visible: modelData.text !== ""
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: modelData.label
                        font.bold: true
                    }
                    Label {
                        objectName: "lineText"
                        Layout.fillWidth: true
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.weight: Font.Light
                    }
                }
            }
        }
    }
}
