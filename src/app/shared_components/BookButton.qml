import QtQuick
import QtQuick.Controls
import Kawero

// A small bordered icon button with a count mark on its bottom-start corner. `text` is the mark's
// text; pressing the button emits clicked().
AbstractButton {
    id: control
    objectName: "bookButton"

    implicitWidth: 50
    implicitHeight: 50
    padding: 10
    hoverEnabled: true
    ToolTip.text: "Search"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: "Search"

    background: Rectangle {
        radius: 10
        color: control.down ? "#14000000" : "transparent"
        border.color: MyApp.theme.noticeNeutral
        border.width: 1
    }

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: 15
            height: 15
            sourceSize: Qt.size(30, 30)
            source: "qrc:/assets/images/vector/article.svg"
            opacity: control.enabled ? 1 : 0.4
        }
    }

    Rectangle {
        objectName: "bookBadge"
        x: -width / 3
        y: control.height - height * 2 / 3
        width: Math.max(18, badgeText.implicitWidth + 8)
        height: 18
        radius: 9
        color: MyApp.theme.badge
        Label {
            id: badgeText
            objectName: "bookBadgeText"
            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 10
        }
    }
}
