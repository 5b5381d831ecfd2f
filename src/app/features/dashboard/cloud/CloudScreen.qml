import QtQuick
import QtQuick.Controls
import Kawero

Page {
    objectName: "cloudScreen"
    background: Rectangle { color: MyApp.theme.background }

    Label {
        anchors.centerIn: parent
        text: "Sampel"
        font.pixelSize: 22
        color: MyApp.theme.textMuted
    }
}
