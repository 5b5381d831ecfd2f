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
        function onOpenRequested(spec) {
            const dialog = dialogComponent.createObject(host, { spec: spec })
            dialog.closed.connect(function () {
                host.remove(dialog)
                Dialogs.reportClosed()
                dialog.destroy()
            })
            host.openDialogs.push(dialog)
            Dialogs.reportOpened()
            dialog.open()
        }
        function onCloseTopRequested() {
            if (host.openDialogs.length > 0)
                host.openDialogs[host.openDialogs.length - 1].close()
        }
        function onCloseAllRequested() {
            for (const dialog of host.openDialogs.slice())
                dialog.close()
        }
    }
}
