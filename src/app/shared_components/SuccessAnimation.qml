import QtQuick
import Qt.labs.lottieqt

// The packaged success animation (240 high), played once from its start each time it is shown,
// centred in a dialog's content.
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
        // Started here rather than by autoPlay: the player's render thread, once running from an
        // earlier animation, has drawn the first frames ahead by the time autoPlay goes back to
        // frame 0, and the player then waits for a frame that never comes (a still first
        // picture). Going to the second frame leaves the frames drawn ahead in order.
        autoPlay: false
        onStatusChanged: {
            if (status === LottieAnimation.Ready)
                gotoAndPlay(startFrame + 1)
        }
    }
}
