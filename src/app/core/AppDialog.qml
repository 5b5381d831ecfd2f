import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// One modal dialog: a title, a content component and one or two buttons.
Dialog {
    id: dialog
    objectName: "appDialog"
    property int dialogId: 0
    property var spec: ({})

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 360, 380)
    modal: true
    title: spec.title || ""
    closePolicy: spec.dismissible === false ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    background: Rectangle {
        radius: 12
        color: MyApp.theme.canvas
    }

    // The title may come from the spreadsheet: shown as plain text, never read as markup.
    header: Label {
        objectName: "dialogTitle"
        text: dialog.title
        visible: text.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
    }

    // The content component gives its own size (implicitWidth/implicitHeight).
    contentItem: Loader {
        objectName: "dialogContent"
        sourceComponent: dialog.spec.content || null
        onLoaded: {
            const props = dialog.spec.contentProperties || {}
            for (const key in props)
                item[key] = props[key]
        }
    }

    footer: RowLayout {
        spacing: 12
        Item { Layout.fillWidth: true }
        Repeater {
            model: dialog.spec.buttons || []
            delegate: Button {
                id: button
                required property var modelData
                required property int index
                objectName: "dialogButton" + index
                text: modelData.text
                enabled: modelData.enabled ? modelData.enabled() : true
                Layout.minimumWidth: 120
                Layout.minimumHeight: 50
                Layout.bottomMargin: 12
                Layout.rightMargin: index === (dialog.spec.buttons.length - 1) ? 16 : 0
                font.bold: true
                // Drawn here rather than by the style, so that the colour given is the colour shown.
                contentItem: Label {
                    text: button.text
                    font: button.font
                    color: button.modelData.textColor || "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: button.modelData.color || MyApp.theme.darkTeal
                    opacity: button.enabled ? (button.down ? 0.8 : 1) : 0.4
                }
                onClicked: {
                    if (modelData.action)
                        modelData.action()
                    else
                        dialog.close()
                }
            }
        }
    }
}
