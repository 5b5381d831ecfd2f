import QtQuick
import Qt.labs.lottieqt

// The packaged success animation (240 high), played once, centred in a dialog's content.
Item {
    implicitWidth: 240
    implicitHeight: 240

    LottieAnimation {
        objectName: "successAnimation"
        anchors.centerIn: parent
        width: 240
        height: 240
        source: "qrc:/assets/animasi/success.json"
        loops: 1
        autoPlay: true
    }
}
