import QtQuick
import QtQuick.Controls
import Kawero

// The schedule slider: one card per milestone, a page each at full width, looping from the last
// back to the first. It turns on its own (see SlideAutoplay), pausing while a finger rests on it.
// An empty schedule shows nothing.
Item {
    id: root
    required property HomeController controller
    readonly property JadwalModel schedule: controller.listJadwal
    readonly property SlideAutoplay autoplay: controller.jadwalSlider

    visible: schedule.count > 0
    implicitHeight: visible ? 200 : 0

    PathView {
        id: view
        objectName: "jadwalSlider"
        // Pages on the path at once: the current one and a neighbour on each side.
        readonly property int onPath: Math.max(1, Math.min(3, count))

        anchors.fill: parent
        model: root.schedule
        pathItemCount: onPath
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapOneItem
        highlightMoveDuration: root.autoplay.slideMs
        clip: true
        path: Path {
            startX: view.width / 2 - view.width * view.onPath / 2
            startY: view.height / 2
            PathLine {
                x: view.width / 2 + view.width * view.onPath / 2
                y: view.height / 2
            }
        }

        delegate: Item {
            id: page
            required property int index
            required property string keterangan
            required property string status
            required property string hitungMundur
            required property color warna
            required property string tanggal
            width: view.width
            height: view.height

            CardCloud {
                objectName: "jadwalCard" + page.index
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                title: page.keterangan
                status: page.status
                countdown: page.hitungMundur
                color: page.warna
                image: "assets/images/raster/megaphone.png"
                date: page.tanggal
            }
        }
    }

    // A finger on the slider holds it until lifted.
    PointHandler {
        onActiveChanged: root.autoplay.held = active
    }

    Connections {
        target: root.autoplay
        function onAdvance() {
            view.incrementCurrentIndex()
        }
    }

    Component.onCompleted: autoplay.attach()
    Component.onDestruction: {
        autoplay.held = false
        autoplay.detach()
    }
}
