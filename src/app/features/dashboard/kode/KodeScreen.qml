import QtQuick
import QtQuick.Controls
import Kawero

// The third page of the dashboard: the activity and occupation codes under a title and an
// expanding search field, a code's details on a tap, and the question form behind the floating
// button. Pulling the list down reloads it. The page makes its own controller, which ends with it.
Page {
    id: root
    objectName: "kodeScreen"
    // The question form's text, handed over by the dashboard so that it outlives this page.
    property EditableText teksPertanyaan: EditableText {}
    readonly property KodeController controller: Registry.kode(root)

    background: Rectangle { color: MyApp.theme.background }

    KodeHeader {
        id: header
        controller: root.controller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 76
    }

    // A white panel, rounded at its two top corners, below the header to the page's end.
    Item {
        id: panel
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 50
            color: "white"
        }

        KodeList {
            anchors.fill: parent
            anchors.topMargin: 24
            controller: root.controller
            fontFamily: root.font.family
            onEntryTapped: (row) => root.openDetail(row)
        }
    }

    RoundButton {
        objectName: "tanyaButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 60
        height: 60
        Accessible.name: "Tanya"
        contentItem: Label {
            text: "?"
            font.pixelSize: 28
            font.bold: true
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: width / 2
            color: MyApp.theme.turquoise
            border.color: "#2AB3A6"
        }
        onClicked: root.openQuestionForm()
    }

    Component {
        id: detailContent
        KodeDetail {}
    }

    Component {
        id: questionContent
        KodeQuestionForm {}
    }

    // A copy of the row's texts: the dialog keeps them when the list reloads under it.
    function openDetail(row) {
        const entry = controller.listKodeTampil.get(row)
        return Dialogs.open({
            title: entry.pekerjaan,
            content: detailContent,
            contentProperties: { entry: entry },
            buttons: [{ text: "OK", color: MyApp.theme.darkGreen }]
        })
    }

    function openQuestionForm() {
        const kode = controller
        const draft = teksPertanyaan
        const form = Dialogs.open({
            title: "Kegiatan/Pekerjaan",
            content: questionContent,
            contentProperties: { controller: kode, draft: draft },
            buttons: [
                { text: "Kirim", color: MyApp.theme.darkGreen,
                  enabled: () => !kode.isLoading,
                  action: () => kode.kirim(draft, form) },
                { text: "Batal", color: MyApp.theme.alertRed,
                  action: () => { draft.clear(); Dialogs.close(form) } }
            ]
        })
        return form
    }
}
