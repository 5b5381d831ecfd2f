import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The greeting of the chosen officer and the offline-queue button with its count.
RowLayout {
    id: header
    required property CloudController controller
    required property real screenWidth

    spacing: 0

    Greeting {
        objectName: "cloudGreeting"
        Layout.maximumWidth: header.screenWidth * 0.7
        name: header.controller.greetingName
        role: header.controller.greetingRole
    }
    Item { Layout.fillWidth: true }
    BookButton {
        text: String(header.controller.jumlahOffline)
        enabled: !header.controller.syncing
        onClicked: header.controller.updateKuesioner()
    }
}
