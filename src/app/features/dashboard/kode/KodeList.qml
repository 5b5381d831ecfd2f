import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The codes shown, one card per code: a question shows a red "Tanya" box, a code its KBLI and KBJI
// boxes; then the title and the subtitle. Pulling the list down reloads it.
Item {
    id: root
    property KodeController controller
    signal entryTapped(int row)

    ListView {
        id: list
        objectName: "kodeList"
        anchors.fill: parent
        anchors.topMargin: pull.heldHeight
        clip: true
        spacing: 10
        boundsBehavior: Flickable.DragAndOvershootBounds
        bottomMargin: 90 // room to scroll the last card above the question button
        model: root.controller ? root.controller.listKodeTampil : null

        delegate: Item {
            id: row
            required property int index
            required property bool tanya
            required property string kbli
            required property string kbji
            required property string judul
            required property string subjudul
            objectName: "kodeRow" + index
            width: ListView.view.width
            height: 90

            // A soft shadow under the card.
            Rectangle {
                x: card.x
                y: card.y + 2
                width: card.width
                height: card.height
                radius: card.radius
                color: "#1F000000"
            }

            Rectangle {
                id: card
                x: 16
                width: parent.width - 32
                height: parent.height - 4
                radius: 10
                color: MyApp.theme.cream

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 12
                    spacing: 12

                    Rectangle {
                        objectName: "tanyaBox"
                        visible: row.tanya
                        Layout.preferredWidth: 100
                        Layout.preferredHeight: 40
                        color: MyApp.theme.alertRed
                        border.color: "black"
                        Label {
                            anchors.centerIn: parent
                            text: "Tanya"
                            color: "white"
                            font.bold: true
                        }
                    }

                    Column {
                        visible: !row.tanya
                        Layout.preferredWidth: 100
                        Rectangle {
                            objectName: "kbliBox"
                            width: 100
                            height: 20
                            color: MyApp.theme.brightGreen
                            border.color: "black"
                            Label {
                                objectName: "boxText"
                                anchors.fill: parent
                                anchors.leftMargin: 4
                                verticalAlignment: Text.AlignVCenter
                                text: "KBLI : " + row.kbli
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                            }
                        }
                        Rectangle {
                            objectName: "kbjiBox"
                            width: 100
                            height: 20
                            color: MyApp.theme.green200
                            border.color: "black"
                            Label {
                                objectName: "boxText"
                                anchors.fill: parent
                                anchors.leftMargin: 4
                                verticalAlignment: Text.AlignVCenter
                                text: "KBJI : " + row.kbji
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "judul"
                            Layout.fillWidth: true
                            text: row.judul
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.bold: true
                            font.pixelSize: 15
                        }
                        Label {
                            objectName: "subjudul"
                            Layout.fillWidth: true
                            text: row.subjudul
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: MyApp.theme.textMuted
                        }
                    }
                }

                TapHandler {
                    onTapped: root.entryTapped(row.index)
                }
            }
        }
    }

    PullToRefresh {
        id: pull
        list: list
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        refreshState: root.controller ? root.controller.refreshState : Refresh.Idle
        onRefreshRequested: root.controller.refresh()
    }
}
