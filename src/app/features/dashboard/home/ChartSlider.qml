import QtQuick
import QtQuick.Controls
import Kawero

// A set of progress charts: the three charts in a slider turned by hand, a page each at full
// width, looping from the last back to the first. While the set has no entries: a spinner when
// they are being read, else a word that there is no data yet and that a pull loads it.
Item {
    id: root
    required property ProgressCharts charts
    property bool loading: false

    BusyIndicator {
        objectName: "chartSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        visible: root.charts.kosong && root.loading
        running: visible
    }

    Label {
        objectName: "chartEmpty"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: parent.width - 64
        visible: root.charts.kosong && !root.loading
        text: "Belum ada data. Tarik layar ke bawah untuk memuat."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: MyApp.theme.textMuted
        font.pixelSize: 15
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
            // The chart in view, and the one coming into view while the slider turns (the path
            // places a neighbour at rest a rounding error from the view's edge).
            drawn: x + width > 0.5 && x < view.width - 0.5
        }
    }
}
