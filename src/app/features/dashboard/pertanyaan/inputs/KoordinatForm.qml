import QtQuick
import QtQuick.Controls
import Kawero

// The "Koordinat" dialog's content: one field with the coordinate, focused at once.
Item {
    id: form
    property EditableText draft

    implicitWidth: 300
    implicitHeight: 56

    TextField {
        objectName: "koordinatField"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        placeholderText: "-4.0123456, 119.6234567"
        inputMethodHints: Qt.ImhNoPredictiveText
        text: form.draft ? form.draft.text : ""
        onTextEdited: form.draft.text = text
        Component.onCompleted: forceActiveFocus()
    }
}
