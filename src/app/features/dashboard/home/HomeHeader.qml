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

    Label {
        objectName: "homeGreeting"
        Layout.preferredWidth: header.screenWidth * 0.7
        Layout.maximumWidth: header.screenWidth * 0.7
        text: header.cloud.greeting
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: "#212121"
    }
    Item { Layout.fillWidth: true }
    SearchButton {
        onClicked: header.searchPressed()
    }
}
