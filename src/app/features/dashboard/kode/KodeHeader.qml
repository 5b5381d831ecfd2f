import QtQuick
import QtQuick.Controls
import Kawero

// The code page's title, and over it the search field: a round search button that widens into a
// text field and back. Each edit searches the whole text; once the field has closed, the search
// ends and the whole list shows again.
Item {
    id: header
    property KodeController controller

    Label {
        objectName: "kodeTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        text: "Kode Kegiatan Usaha"
        font.pixelSize: 22
        font.bold: true
    }

    Rectangle {
        id: field
        objectName: "kodeSearchField"
        readonly property int collapsedWidth: 48
        property bool expanded: false

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: collapsedWidth
        height: collapsedWidth
        radius: height / 2
        color: "white"
        border.color: "#D6D0C4"

        TextField {
            id: input
            objectName: "kodeSearchInput"
            anchors.left: parent.left
            anchors.right: button.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: field.width > field.collapsedWidth * 2
            placeholderText: "Search Here"
            background: null
            text: header.controller ? header.controller.searchText : ""
            onTextEdited: header.controller.searchText = text
        }

        RoundButton {
            id: button
            objectName: "kodeSearchButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: field.collapsedWidth
            height: field.collapsedWidth
            flat: true
            text: "\ue805"
            font.family: "CustomIcons"
            font.pixelSize: 20
            Accessible.name: "Search"
            onClicked: field.toggle()
        }

        function toggle() {
            expanded = !expanded
            widthAnimation.to = expanded ? header.width - 24 : collapsedWidth
            widthAnimation.restart()
        }

        NumberAnimation {
            id: widthAnimation
            target: field
            property: "width"
            duration: 500
            easing.type: Easing.InOutCubic
            onFinished: {
                if (field.expanded)
                    input.forceActiveFocus()
                else
                    header.controller.searchClosed()
            }
        }
    }
}
