import QtQuick
import QtQuick.Controls
import Kawero

// Draws the dialogs that screens open through Dialogs, stacked, newest on top.
Item {
    id: host
    property var openDialogs: []

    Component {
        id: dialogComponent
        AppDialog {}
    }

    function remove(dialog) {
        const i = openDialogs.indexOf(dialog)
        if (i >= 0)
            openDialogs.splice(i, 1)
    }

    Connections {
        target: Dialogs
        function onOpenRequested(id, spec) {
            const dialog = dialogComponent.createObject(host, { dialogId: id, spec: spec })
            dialog.closed.connect(function () {
                Dialogs.reportClosed(id)
                if (!host)
                    return // the host is going away, and its dialogs with it
                host.remove(dialog)
                dialog.destroy()
            })
            host.openDialogs.push(dialog)
            dialog.open()
        }
        function onCloseRequested(id) {
            const dialog = host.openDialogs.find(d => d.dialogId === id)
            if (dialog)
                dialog.close()
        }
    }
}
