import QtQuick
import QtQuick.Controls
import Kawero

// The codes shown, one card per code: a question shows a red "Tanya" box, a code its KBLI and KBJI
// boxes; then the title and the subtitle. Pulling the list down reloads it.
Item {
    id: root
    property KodeController controller
    // The page's type face: the rows draw plain Text items, lighter to make than styled labels.
    property string fontFamily
    signal entryTapped(int row)

    ListView {
        id: list
        objectName: "kodeList"
        anchors.fill: parent
        anchors.topMargin: pull.heldHeight
        clip: true
        spacing: 10
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Rows are made as they scroll into view, not ahead: a keystroke then makes only a screenful.
        cacheBuffer: 0
        bottomMargin: 90 // room to scroll the last card above the question button
        model: root.controller ? root.controller.listKodeTampil : null

        // One card per code, kept light: a keystroke in the search field lays out a screenful of them.
        delegate: Rectangle {
            id: row
            required property int index
            required property bool tanya
            required property string kbli
            required property string kbji
            required property string judul
            required property string subjudul
            objectName: "kodeRow" + index
            x: 16
            width: ListView.view.width - 32
            height: 90
            radius: 10
            color: MyApp.theme.cream

            // A soft shadow under the card.
            Rectangle {
                z: -1
                y: 2
                width: parent.width
                height: parent.height
                radius: parent.radius
                color: "#1F000000"
            }

            // A question: one red "Tanya" box; a code: its KBLI box above its KBJI box.
            Rectangle {
                objectName: "tagBox"
                x: 10
                y: 25
                width: 100
                height: row.tanya ? 40 : 20
                color: row.tanya ? MyApp.theme.alertRed : MyApp.theme.brightGreen
                border.color: "black"
                Text {
                    objectName: "boxText"
                    anchors.fill: parent
                    anchors.leftMargin: row.tanya ? 0 : 4
                    horizontalAlignment: row.tanya ? Text.AlignHCenter : Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    text: row.tanya ? "Tanya" : "KBLI : " + row.kbli
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.tanya ? "white" : "black"
                    font.family: root.fontFamily
                    font.bold: row.tanya
                    font.pixelSize: row.tanya ? 14 : 11
                }
            }
            Rectangle {
                objectName: "kbjiBox"
                visible: !row.tanya
                x: 10
                y: 45
                width: 100
                height: 20
                color: MyApp.theme.green200
                border.color: "black"
                Text {
                    objectName: "boxText"
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    verticalAlignment: Text.AlignVCenter
                    text: "KBJI : " + row.kbji
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: root.fontFamily
                    font.pixelSize: 11
                }
            }

            Text {
                id: title
                objectName: "judul"
                x: 122
                y: 16
                width: row.width - x - 12
                text: row.judul
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: root.fontFamily
                font.bold: true
                font.pixelSize: 15
            }
            Text {
                objectName: "subjudul"
                x: title.x
                y: title.y + title.height + 4
                width: title.width
                text: row.subjudul
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: root.fontFamily
                font.pixelSize: 13
                color: MyApp.theme.textMuted
            }

            TapHandler {
                onTapped: root.entryTapped(row.index)
            }
        }
    }

    PullToRefresh {
        id: pull
        list: list
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        refreshState: root.controller ? root.controller.refreshState : Refresh.Idle
        onRefreshRequested: root.controller.refresh()
    }
}
