import QtQuick
import QtQuick.Controls
import Kawero

// The pull-to-refresh of a list. Pulling the list down past the threshold and letting go asks for a
// refresh; the indicator shows the pull, then, from the moment the finger lets go, the state of the
// refresh as the list's controller keeps it, and the outcome for a moment once it has ended. Place it over the top of the
// list and move the list down by heldHeight.
Item {
    id: pull
    required property Flickable list
    property int refreshState: Refresh.Idle
    property string idleText: "Pull down Refresh"
    property string releaseText: "Release to refresh"
    property string refreshingText: "Refreshing..."
    property string completedText: "Refresh completed"
    property string failedText: "Refresh failed"
    property real threshold: 72
    // Icons beside the text, by what the indicator shows: "idle", "armed", "completed", "failed"
    // (sources; none by default). While refreshing a spinner shows.
    property var icons: ({})
    signal refreshRequested()

    readonly property real pulled: Math.max(0, -pull.list.verticalOvershoot)
    readonly property bool pulling: pull.list.dragging || pulled > 0
    readonly property bool refreshing: refreshState === Refresh.Refreshing
    // The refresh or its outcome is what the indicator tells, from the moment the finger lets go.
    readonly property bool busy: refreshing || outcome.running
    // Room the list gives the indicator while it is not being pulled.
    readonly property real heldHeight: !pulling && busy ? 48 : 0
    readonly property string shown: refreshing ? "refreshing"
                                    : outcome.running && !pull.list.dragging
                                      ? (refreshState === Refresh.Failed ? "failed" : "completed")
                                    : pulled >= threshold ? "armed" : "idle"

    height: pulling ? pulled : heldHeight
    clip: true

    Row {
        anchors.centerIn: parent
        spacing: 8
        BusyIndicator {
            visible: pull.shown === "refreshing"
            running: visible
            width: 24
            height: 24
        }
        Image {
            objectName: "pullIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: source != ""
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: pull.icons[pull.shown] || ""
        }
        Label {
            objectName: "pullText"
            anchors.verticalCenter: parent.verticalCenter
            color: MyApp.theme.textMuted
            text: ({ idle: pull.idleText, armed: pull.releaseText, refreshing: pull.refreshingText,
                     completed: pull.completedText, failed: pull.failedText })[pull.shown]
        }
    }

    // The outcome stays in view for a moment after the refresh.
    Timer {
        id: outcome
        interval: 900
    }
    onRefreshStateChanged: {
        if (refreshState === Refresh.Completed || refreshState === Refresh.Failed)
            outcome.restart()
    }

    // A pull while a refresh runs is asked for as well: the list's controller says it still runs.
    Connections {
        target: pull.list
        function onDraggingChanged() {
            if (!pull.list.dragging && pull.pulled >= pull.threshold)
                pull.refreshRequested()
        }
    }
}
