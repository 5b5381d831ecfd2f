import QtQuick
import QtQuick.Controls
import Kawero

// Draws the notice on screen: floating, rounded, three seconds, swipe sideways to dismiss.
// It sits on the overlay layer, above screens and dialogs, and never takes a tap from them.
Item {
    id: overlay
    readonly property var notice: Notices.current
    readonly property bool shown: notice.id !== undefined
    readonly property bool atTop: shown && notice.position === Notices.Top

    parent: Overlay.overlay
    anchors.fill: parent
    z: 1000

    Rectangle {
        id: card
        objectName: "noticeCard"
        property real offset: 0

        visible: overlay.shown
        x: 12 + offset
        width: overlay.width - 24
        height: column.implicitHeight + 28
        y: overlay.atTop ? 12 : overlay.height - height - 24
        radius: 8
        color: overlay.shown ? MyApp.theme.noticeColor(overlay.notice.kind) : "transparent"
        opacity: 1 - Math.min(Math.abs(offset) / width, 0.8)

        Column {
            id: column
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            spacing: 4
            Label {
                objectName: "noticeTitle"
                width: parent.width
                visible: text.length > 0
                text: overlay.shown ? overlay.notice.title : ""
                textFormat: Text.PlainText
                font.bold: true
                color: MyApp.theme.textOn(card.color)
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "noticeMessage"
                width: parent.width
                text: overlay.shown ? overlay.notice.message : ""
                textFormat: Text.PlainText
                color: MyApp.theme.textOn(card.color)
                wrapMode: Text.Wrap
            }
        }

        // The finger is only watched, never taken: a tap goes to what lies under the notice (the
        // bottom bar, a button), and a sideways slide takes the notice with it.
        PointHandler {
            onActiveChanged: {
                if (!active) {
                    if (Math.abs(card.offset) > card.width / 3)
                        Notices.dismiss()
                    card.offset = 0
                }
            }
            onPointChanged: {
                if (active)
                    card.offset = point.scenePosition.x - point.scenePressPosition.x
            }
        }
    }
}
