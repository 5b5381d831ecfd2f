import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// One modal dialog: a title, a content component and one or two buttons.
Dialog {
    id: dialog
    objectName: "appDialog"
    property var spec: ({})

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 360, 380)
    modal: true
    title: spec.title || ""
    closePolicy: spec.dismissible === false ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    // A plain card: the style's elevation layer does not draw with the software renderer.
    background: Rectangle {
        color: MyApp.theme.canvas
        radius: 8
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
                required property var modelData
                required property int index
                objectName: "dialogButton" + index
                text: modelData.text
                Layout.minimumWidth: 120
                Layout.minimumHeight: 50
                Layout.bottomMargin: 12
                Layout.rightMargin: index === (dialog.spec.buttons.length - 1) ? 16 : 0
                font.bold: true
                // Drawn here: the style's raised button does not draw with the software renderer.
                background: Rectangle {
                    radius: 4
                    color: modelData.color || MyApp.theme.darkTeal
                    opacity: parent.down ? 0.8 : 1
                }
                contentItem: Label {
                    text: modelData.text
                    font: parent.font
                    color: modelData.textColor || "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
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
