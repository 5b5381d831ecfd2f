import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// A number question: its text, and a field that takes only digits (whatever the keyboard, a paste
// included), grouped by three with ",". The field starts from the household's value, empty with
// "0" as its placeholder when there is none, and never redraws from the controller.
RowLayout {
    id: input
    required property PertanyaanController controller
    required property string qid
    required property string pertanyaan

    spacing: 8

    Label {
        Layout.preferredWidth: input.width * 0.7 - input.spacing
        text: input.pertanyaan
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
    }

    TextField {
        id: field
        objectName: "angka_" + input.qid
        Layout.preferredWidth: input.width * 0.3
        horizontalAlignment: TextInput.AlignRight
        inputMethodHints: Qt.ImhDigitsOnly
        placeholderText: "0"
        validator: RegularExpressionValidator { regularExpression: /[0-9,]*/ }
        EnterKey.type: Qt.EnterKeyNext
        text: input.controller.angkaAwal(input.qid)
        onTextEdited: {
            const regrouped = input.controller.ketikAngka(input.qid, text, cursorPosition)
            if (text !== regrouped.teks)
                text = regrouped.teks
            cursorPosition = regrouped.caret
        }
        Keys.onReturnPressed: nextItemInFocusChain(true).forceActiveFocus()
        Keys.onEnterPressed: nextItemInFocusChain(true).forceActiveFocus()
    }
}
