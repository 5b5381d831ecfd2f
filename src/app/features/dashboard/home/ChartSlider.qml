import QtQuick
import QtQuick.Controls
import Kawero

// A set of progress charts: the three charts in a slider turned by hand, a page each at full
// width, looping from the last back to the first; a spinner while the set has no entries.
Item {
    id: root
    required property ProgressCharts charts

    BusyIndicator {
        objectName: "chartSpinner"
        anchors.centerIn: parent
        visible: root.charts.kosong
        running: visible
    }

    PathView {
        id: view
        objectName: "chartSlider"
        anchors.fill: parent
        visible: !root.charts.kosong
        model: root.charts
        pathItemCount: Math.max(1, count)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapOneItem
        clip: true
        path: Path {
            startX: view.width / 2 - view.width * view.pathItemCount / 2
            startY: view.height / 2
            PathLine {
                x: view.width / 2 + view.width * view.pathItemCount / 2
                y: view.height / 2
            }
        }

        // A set built afresh starts at its first chart.
        Connections {
            target: root.charts
            function onModelReset() {
                view.positionViewAtIndex(0, PathView.SnapPosition)
            }
        }

        delegate: BarChart {
            required property int index
            required property string judul
            required property BarModel bars
            required property bool sumbuGelap
            objectName: "chart" + index
            width: view.width
            height: view.height
            title: judul
            barModel: bars
            darkAxis: sumbuGelap
        }
    }
}
