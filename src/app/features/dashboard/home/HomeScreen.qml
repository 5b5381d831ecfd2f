import QtQuick
import QtQuick.Controls
import Kawero

Page {
    objectName: "homeScreen"
    background: Rectangle { color: MyApp.theme.background }

    Label {
        anchors.centerIn: parent
        text: "Beranda"
        font.pixelSize: 22
        color: MyApp.theme.textMuted
    }
}
