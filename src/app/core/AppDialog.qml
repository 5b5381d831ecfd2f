import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// One modal dialog: a title, a content component and one or two buttons. A sheet (spec.sheet)
// spans the window's width at its bottom, spec.height high (and its title above), above the
// on-screen keyboard.
Dialog {
    id: dialog
    objectName: "appDialog"
    property int dialogId: 0
    property var spec: ({})
    readonly property bool isSheet: spec.sheet === true

    // The on-screen keyboard's height while it shows: every dialog stays above it, its buttons in
    // sight (a dialog too tall for the room left scrolls its content).
    property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property real room: parent ? parent.height - keyboardHeight : 0

    parent: Overlay.overlay
    x: isSheet || !parent ? 0 : (parent.width - width) / 2
    y: isSheet ? room - height : Math.max(8, Math.min((parent ? parent.height - height : 0) / 2, room - height - 8))
    width: isSheet ? (parent ? parent.width : 360) : Math.min(parent ? parent.width - 48 : 360, 380)
    // A sheet's title comes above the height its content was given.
    height: isSheet && spec.height ? spec.height + (header && header.visible ? header.implicitHeight : 0)
                                   : Math.min(implicitHeight, Math.max(0, room - 16))
    modal: true
    title: spec.title || ""
    closePolicy: spec.dismissible === false ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    background: Rectangle {
        radius: dialog.isSheet ? 16 : 12
        color: dialog.spec.color || MyApp.theme.canvas
        // A sheet is rounded at its two top corners only.
        Rectangle {
            visible: dialog.isSheet
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Transition {
        id: slideUp
        NumberAnimation { property: "y"; from: dialog.parent ? dialog.parent.height : 0; duration: 200; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideDown
        NumberAnimation { property: "y"; to: dialog.parent ? dialog.parent.height : 0; duration: 150; easing.type: Easing.InCubic }
    }
    Component.onCompleted: {
        if (isSheet) {
            enter = slideUp
            exit = slideDown
        }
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
            delegate: FilledButton {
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
                fill: modelData.color || MyApp.theme.darkTeal
                textColor: modelData.textColor || "white"
                cornerRadius: 6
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
