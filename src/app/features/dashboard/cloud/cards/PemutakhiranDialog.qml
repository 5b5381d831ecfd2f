import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The listing-update dialog's content: the two status boxes and, while "Sudah" is selected, the
// three counts. Drawn from the form; every tap and edit goes to it.
ScrollView {
    id: content
    property PemutakhiranForm form

    implicitWidth: 320
    implicitHeight: Math.min(column.implicitHeight, 420)
    contentWidth: availableWidth
    contentHeight: column.implicitHeight
    clip: true

    Column {
        id: column
        width: content.availableWidth
        spacing: 12

        Label {
            objectName: "labelStatus"
            text: "Status Pemutakhiran"
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        Row {
            spacing: 12
            Repeater {
                model: content.form ? content.form.opsiStatus : []
                SelectableBox {
                    required property string modelData
                    objectName: "opsi" + modelData
                    width: 100
                    label: modelData
                    selected: content.form.statusTerpilih === modelData
                    onTapped: content.form.pilihStatus(modelData)
                }
            }
        }
        Loader {
            objectName: "isianLoader"
            width: parent.width
            active: content.form !== null && content.form.formTampil
            visible: active
            sourceComponent: isianComponent
        }
    }

    Component {
        id: isianComponent
        Column {
            spacing: 8
            Repeater {
                model: content.form.kolom
                Column {
                    id: isian
                    required property var modelData
                    required property int index
                    width: parent.width
                    spacing: 2
                    RowLayout {
                        width: parent.width
                        spacing: 0
                        Label {
                            Layout.preferredWidth: parent.width * 0.7
                            text: isian.modelData.label
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                        }
                        TextField {
                            objectName: "isian_" + isian.modelData.key
                            Layout.preferredWidth: parent.width * 0.3
                            text: content.form.teks[isian.modelData.key]
                            inputMethodHints: Qt.ImhDigitsOnly
                            validator: RegularExpressionValidator { regularExpression: content.form.polaAngka }
                            EnterKey.type: Qt.EnterKeyNext
                            horizontalAlignment: TextInput.AlignHCenter
                            onTextEdited: content.form.onUpdate(isian.modelData.key, text)
                            onAccepted: nextItemInFocusChain().forceActiveFocus()
                            Component.onCompleted: {
                                if (isian.index === 0)
                                    forceActiveFocus()
                            }
                        }
                    }
                    Label {
                        objectName: "galat_" + isian.modelData.key
                        visible: text.length > 0
                        text: content.form.galat[isian.modelData.key] || ""
                        textFormat: Text.PlainText
                        color: MyApp.theme.red
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
