import QtQuick
import QtQuick.Controls
import Kawero

// The sample tab: the greeting header with the offline-queue button, and over it the panel of
// three tabs. Pulling the page down refreshes the households, the officers and the poverty line.
Page {
    id: root
    objectName: "cloudScreen"
    readonly property CloudController controller: Registry.cloud()
    // How far a pull must go before letting go refreshes.
    readonly property real threshold: 80
    // The panel's place is measured on the screen, as on the phone.
    readonly property real screenHeight: Window.height > 0 ? Window.height : height

    background: Rectangle { color: MyApp.theme.background }

    // The indicator stays open while a refresh runs and a moment after it ends.
    property bool holding: false
    readonly property int refreshState: controller.refreshState
    readonly property string indicatorMode: {
        if (pull.active)
            return pull.distance > threshold ? "armed" : "idle"
        switch (refreshState) {
        case CloudController.Refreshing: return "refreshing"
        case CloudController.Completed: return "completed"
        case CloudController.Failed: return "failed"
        default: return "idle"
        }
    }
    onRefreshStateChanged: {
        holding = refreshState !== CloudController.Idle
        if (refreshState === CloudController.Completed || refreshState === CloudController.Failed)
            closeIndicator.restart()
    }
    Timer {
        id: closeIndicator
        interval: 1000
        onTriggered: root.holding = false
    }

    Connections {
        target: root.controller
        function onKuesionerTerkirim() {
            Dialogs.open({
                title: "Update Kuesioner",
                content: successContent,
                buttons: [{ text: "Siap", color: MyApp.theme.darkGreen }]
            })
        }
    }
    Component {
        id: successContent
        SuccessAnimation {}
    }

    PullIndicator {
        id: indicator
        objectName: "pullIndicator"
        width: parent.width
        y: content.y - height
        mode: root.indicatorMode
        visible: content.y > 0
    }

    Item {
        id: content
        width: parent.width
        height: parent.height
        y: pull.active ? Math.min(pull.distance * 0.6, 140) : (root.holding ? indicator.height : 0)
        Behavior on y {
            enabled: !pull.active
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }

        CloudHeader {
            x: 10
            y: 10
            width: parent.width - 20
            controller: root.controller
            screenWidth: root.width
        }

        CloudTabs {
            y: root.screenHeight * 0.1
            width: parent.width
            height: root.screenHeight * 0.8
            controller: root.controller
        }
    }

    // Pulling down only; sideways drags are the tabs' and the dashboard's.
    DragHandler {
        id: pull
        objectName: "pullHandler"
        readonly property real distance: Math.max(0, translation.y)
        target: null
        xAxis.enabled: false
        onActiveChanged: {
            if (!active && distance > root.threshold) {
                root.holding = true
                root.controller.refreshData()
            }
        }
    }
}
