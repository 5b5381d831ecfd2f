import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kawero

// The location box of a coordinate question, drawn only from what it is given: "Koordinat :",
// the coordinate and its degrees form, and below them "Lokasi" and "Manual". While a fix is
// sought a spinning indicator takes the place of "Lokasi"; "Manual" stays, so that the officer can
// type a coordinate instead of waiting. The taps are signals.
Rectangle {
    id: box
    property string koordinat: ""
    property string derajat: ""
    property bool sibuk: false
    signal lokasi()
    signal manual()

    implicitHeight: 100
    radius: 10
    color: "white"
    border.width: 1
    border.color: "#DEDEDE"

    ColumnLayout {
        width: parent.width
        height: parent.height * 0.7
        spacing: 0
        Repeater {
            model: [
                { name: "provLabel", text: "Koordinat :" },
                { name: "provKoordinat", text: box.koordinat },
                { name: "provDerajat", text: box.derajat }
            ]
            delegate: Label {
                required property var modelData
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: modelData.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.pixelSize: 13
            }
        }
    }

    RowLayout {
        y: parent.height * 0.7
        width: parent.width
        height: parent.height * 0.3 - 4
        spacing: 0
        Item { Layout.fillWidth: true }
        BusyIndicator {
            objectName: "provSibuk"
            visible: box.sibuk
            running: visible
            Layout.preferredWidth: parent.height
            Layout.preferredHeight: parent.height
            Material.accent: MyApp.theme.accentOrange
        }
        IconButton {
            objectName: "provLokasi"
            visible: !box.sibuk
            text: "Lokasi"
            iconSource: "qrc:/assets/images/vector/location.svg"
            Layout.preferredHeight: parent.height
            onClicked: box.lokasi()
        }
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "provManual"
            text: "Manual"
            iconSource: "qrc:/assets/images/vector/edit.svg"
            Layout.preferredHeight: parent.height
            onClicked: box.manual()
        }
        Item { Layout.fillWidth: true }
    }
}
