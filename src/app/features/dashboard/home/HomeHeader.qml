import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The greeting of the chosen officer and the button that opens the officer-selection sheet.
RowLayout {
    id: header
    required property CloudController cloud
    required property real screenWidth
    signal searchPressed()

    spacing: 0

    Greeting {
        objectName: "homeGreeting"
        Layout.preferredWidth: header.screenWidth * 0.7
        Layout.maximumWidth: header.screenWidth * 0.7
        name: header.cloud.greetingName
        role: header.cloud.greetingRole
    }
    Item { Layout.fillWidth: true }
    SearchButton {
        onClicked: header.searchPressed()
    }
}
