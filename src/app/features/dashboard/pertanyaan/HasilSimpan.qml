import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The "Input Data" dialog's content: where the answers are. While they are being sent a
// spinning indicator; sent, the success animation; kept on the phone, the saved mark. The text
// comes from the controller.
Item {
    id: hasil
    property PertanyaanController controller
    readonly property int kiriman: controller ? controller.kiriman : PertanyaanController.BelumDisimpan

    implicitWidth: 300
    implicitHeight: 240 + pesan.implicitHeight + 12

    BusyIndicator {
        objectName: "hasilMengirim"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 90
        visible: hasil.kiriman === PertanyaanController.Mengirim
                 || hasil.kiriman === PertanyaanController.MenungguLokasi
        running: visible
    }
    Loader {
        objectName: "hasilTerkirim"
        anchors.horizontalCenter: parent.horizontalCenter
        active: hasil.kiriman === PertanyaanController.Terkirim
        sourceComponent: SuccessAnimation {}
    }
    Image {
        objectName: "hasilTersimpan"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 72
        visible: hasil.kiriman === PertanyaanController.Tersimpan
        source: "qrc:/assets/images/vector/saved.svg"
        sourceSize: Qt.size(96, 96)
    }
    Label {
        id: pesan
        objectName: "hasilPesan"
        y: 248
        width: parent.width
        text: hasil.controller ? hasil.controller.pesanKiriman : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
    }
}
