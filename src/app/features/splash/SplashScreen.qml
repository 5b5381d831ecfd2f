import QtQuick
import QtQuick.Controls
import Kawero

Page {
    id: root
    objectName: "splashScreen"
    readonly property SplashController controller: Registry.splash()

    background: Rectangle { color: AppTheme.canvas }

    Column {
        id: column
        anchors.fill: parent
        // Three flexible spaces weighing 2:1:1 share the height the logo and the indicator leave.
        readonly property real unit: Math.max(0, (height - logo.height - busy.height) / 4)

        Item { width: 1; height: column.unit * 2 }
        Image {
            id: logo
            objectName: "splashLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.width * 0.6, 260)
            height: width
            source: "qrc:/assets/images/raster/logo.png"
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
        }
        Item { width: 1; height: column.unit }
        Item {
            id: busy
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            BusyIndicator {
                objectName: "splashBusy"
                anchors.fill: parent
                visible: root.controller.loading
                running: visible
            }
        }
        Item { width: 1; height: column.unit }
    }
}
