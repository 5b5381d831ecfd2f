import QtQuick
import QtQuick.Controls
import Kawero

// What a supervisor sees in place of a list: a cream box saying that the regency is too large to
// list, and the export buttons of its progress workbooks. `tombol`: [{ text, objectName, ekspor }],
// `ekspor` the function a tap runs. While `sibuk` (an export under way) the buttons take no tap and a
// spinner turns in the corner.
Rectangle {
    id: panel
    property var tombol: []
    property bool sibuk: false

    height: Math.max(100, column.implicitHeight + 12)
    radius: 12
    color: MyApp.theme.cream

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 24

        Text {
            objectName: "supervisorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Data terlalu banyak untuk Supervisor"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
        }
        Item {
            width: 1
            height: 30
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Repeater {
                model: panel.tombol
                FilledButton {
                    required property var modelData
                    objectName: modelData.objectName
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.text
                    implicitHeight: 40
                    topInset: 0
                    bottomInset: 0
                    fill: MyApp.theme.primary
                    textColor: "white"
                    font.bold: false
                    enabled: !panel.sibuk
                    onClicked: modelData.ekspor()
                }
            }
        }
    }

    BusyIndicator {
        objectName: "eksporBerjalan"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        width: 28
        height: 28
        running: panel.sibuk
        visible: running
    }
}
