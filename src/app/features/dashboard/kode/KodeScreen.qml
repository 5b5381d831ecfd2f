import QtQuick
import QtQuick.Controls
import Kawero

Page {
    objectName: "kodeScreen"
    background: Rectangle { color: MyApp.theme.background }

    Label {
        anchors.centerIn: parent
        text: "Kode Kegiatan Usaha"
        font.pixelSize: 22
        color: MyApp.theme.textMuted
    }
}
