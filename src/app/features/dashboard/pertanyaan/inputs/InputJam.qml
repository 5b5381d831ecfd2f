import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// A time-list question: its text, then a box with "Jam :" and its times, each with a delete mark,
// beside "Jam" (now) and "Manual" (the date-time popup, titled with the question). Redraws on
// every general notice.
Column {
    id: input
    required property PertanyaanController controller
    required property string qid
    required property string pertanyaan
    property int revisi: 0
    readonly property var daftar: { revisi; return controller.daftarJam(qid) }

    spacing: 5

    Connections {
        target: input.controller
        function onChanged() { input.revisi++ }
    }

    Label {
        objectName: "teks_" + input.qid
        width: parent.width
        topPadding: 15
        text: input.pertanyaan
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }

    Rectangle {
        objectName: "kotakJam_" + input.qid
        width: parent.width
        height: 140
        radius: 10
        color: "white"
        border.width: 1
        border.color: "#DEDEDE"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 2
            anchors.bottomMargin: 2
            spacing: 8

            ColumnLayout {
                Layout.preferredWidth: (input.width - 16) * 0.7
                Layout.fillHeight: true
                spacing: 2
                Label {
                    text: "Jam :"
                    font.pixelSize: 13
                }
                ListView {
                    objectName: "jam_" + input.qid
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    clip: true
                    model: input.daftar
                    delegate: RowLayout {
                        required property string modelData
                        required property int index
                        width: ListView.view.width
                        height: 28
                        AbstractButton {
                            objectName: "hapusJam_" + input.qid + "_" + index
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            Accessible.name: "Hapus"
                            contentItem: Image {
                                source: "qrc:/assets/images/vector/delete.svg"
                                sourceSize: Qt.size(20, 20)
                                fillMode: Image.PreserveAspectFit
                            }
                            onClicked: input.controller.hapusJam(input.qid, index)
                        }
                        Label {
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8
                Item { Layout.fillHeight: true }
                IconButton {
                    objectName: "jamSekarang_" + input.qid
                    Layout.fillWidth: true
                    text: "Jam"
                    iconSource: "qrc:/assets/images/vector/alarm_add.svg"
                    onClicked: input.controller.jamSekarang(input.qid)
                }
                IconButton {
                    objectName: "jamManual_" + input.qid
                    Layout.fillWidth: true
                    text: "Manual"
                    iconSource: "qrc:/assets/images/vector/edit.svg"
                    onClicked: input.bukaManual()
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    Component {
        id: popup
        RodaWaktu {}
    }

    // The date-time popup from the bottom: it starts at the current minute, every turn of its
    // wheels is recorded as the popup's time, and "OK" adds that time.
    function bukaManual() {
        const controller = input.controller
        const qid = input.qid
        const dialog = Dialogs.open({
            sheet: true,
            title: input.pertanyaan,
            height: 300,
            content: popup,
            contentProperties: { pickerHeight: 200, awal: controller.bukaJam(qid),
                diputar: roda => controller.putarJam(qid, roda)
            },
            buttons: [{ text: "OK", color: MyApp.theme.accentOrange,
                        action: () => { controller.jamOk(qid); Dialogs.close(dialog) } }]
        })
        return dialog
    }
}
