import QtQuick
import QtQuick.Controls
import Kawero

// A coloured card: a title at the top; a status, a countdown in a white pill and a date at the
// bottom left; an image at the bottom right. Filled with a gradient from its colour to the same
// colour at half opacity, over a soft shadow of that colour. The texts may come from the
// spreadsheet: they are shown as plain text.
Item {
    id: card
    property string title
    property string status
    property string countdown
    property color color: MyApp.theme.primary
    property string image
    property string date

    implicitHeight: 200

    // The soft shadow: rings of the card's colour around it, fainter outwards, a little lower.
    Repeater {
        model: 3
        Rectangle {
            required property int index
            readonly property int ring: (index + 1) * 2
            x: -ring
            y: 3 - ring
            width: card.width + 2 * ring
            height: card.height + 2 * ring
            radius: 20 + ring
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(card.color.r, card.color.g, card.color.b, 0.2 - index * 0.06)
        }
    }

    Rectangle {
        id: face
        objectName: "cardFace"
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: card.color }
            GradientStop { position: 1; color: Qt.rgba(card.color.r, card.color.g, card.color.b, 0.5) }
        }
    }

    // A long title gives way to what is below it: it ends, with an ellipsis, above the status.
    Text {
        objectName: "cardTitle"
        x: 18
        y: 14
        width: card.width - 36
        height: Math.max(0, footer.y - y - 6)
        text: TextCase.capitalizeFirst(card.title)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: 20
        font.bold: true
    }

    Column {
        id: footer
        x: 18
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        spacing: 4
        Text {
            objectName: "cardStatus"
            width: card.width - 150
            text: TextCase.capitalizeFirst(card.status)
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 15
        }
        Rectangle {
            width: 100
            height: 30
            radius: 20
            color: "white"
            Text {
                objectName: "cardCountdown"
                anchors.centerIn: parent
                text: TextCase.upper(card.countdown)
                textFormat: Text.PlainText
                color: card.color
                font.bold: true
                font.pixelSize: 15
            }
        }
        Text {
            objectName: "cardDate"
            text: card.date
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            font.pixelSize: 14
        }
    }

    Image {
        objectName: "cardImage"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        width: 100
        height: 100
        sourceSize: Qt.size(200, 200)
        fillMode: Image.PreserveAspectFit
        source: card.image.length > 0 ? "qrc:/" + card.image : ""
    }
}
