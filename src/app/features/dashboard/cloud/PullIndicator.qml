import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The pull-to-refresh indicator: while a finger pulls, whether letting go refreshes; afterwards
// the state of the refresh.
Item {
    id: indicator
    // "idle", "armed", "refreshing", "completed" or "failed"
    property string mode: "idle"

    readonly property var texts: ({
        idle: "Pull down Refresh",
        armed: "Release to refresh",
        refreshing: "Sabar ki",
        completed: "Berhasil",
        failed: "Gagal guys"
    })
    readonly property var icons: ({
        idle: "arrow_down",
        armed: "refresh",
        completed: "done",
        failed: "error"
    })

    implicitHeight: 60

    RowLayout {
        anchors.centerIn: parent
        spacing: 10
        BusyIndicator {
            objectName: "pullSpinner"
            visible: indicator.mode === "refreshing"
            running: visible
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            padding: 0
        }
        Image {
            objectName: "pullIcon"
            visible: indicator.mode !== "refreshing"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            sourceSize: Qt.size(40, 40)
            source: visible ? "qrc:/assets/images/vector/" + indicator.icons[indicator.mode] + ".svg" : ""
        }
        Label {
            objectName: "pullText"
            text: indicator.texts[indicator.mode]
            color: MyApp.theme.textMuted
        }
    }
}
