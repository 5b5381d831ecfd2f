import QtQuick
import QtQuick.Controls
import Kawero

// The question form's content: the question's text, or a spinning indicator while it is sent.
Item {
    id: form
    property KodeController controller
    property EditableText draft
    readonly property bool sending: controller !== null && controller.isLoading

    implicitWidth: 320
    implicitHeight: 100

    BusyIndicator {
        objectName: "sendingIndicator"
        anchors.centerIn: parent
        visible: form.sending
        running: visible
    }

    // A long question scrolls inside the box, and the caret stays in view while typing.
    ScrollView {
        id: scroll
        objectName: "questionScroll"
        anchors.fill: parent
        visible: !form.sending
        clip: true
        background: Rectangle {
            radius: 4
            color: "#EEEEEE"
        }

        TextArea {
            objectName: "questionInput"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            placeholderText: "Contoh : Operator Mesin di PT Vale"
            placeholderTextColor: MyApp.theme.textMuted
            font.pixelSize: 13
            topPadding: 10
            leftPadding: 10
            rightPadding: 10
            bottomPadding: 10
            background: null
            text: form.draft ? form.draft.text : ""
            onTextChanged: {
                if (form.draft)
                    form.draft.text = text
            }
        }
    }
}
