import QtQuick
import QtQuick.Controls
import Kawero

// The home tab: the greeting header with the officer-selection sheet, the schedule slider, the
// switch between the province charts and those of the chosen officer's regency, and the charts.
// Pulling the list down reloads the officers, regency progress and the schedule.
Page {
    id: root
    objectName: "homeScreen"
    readonly property HomeController controller: Registry.home()
    readonly property CloudController cloud: Registry.cloud()
    // The charts' height is measured on the screen, as on the phone.
    readonly property real screenHeight: Window.height > 0 ? Window.height : height

    background: Rectangle { color: MyApp.theme.background }

    Component {
        id: pickerContent
        OfficerPicker {}
    }

    // The header's button: the officer list is read again, and the sheet opens afresh.
    function openOfficerSheet() {
        const sheet = controller.pilihPetugas
        sheet.buka()
        return Dialogs.open({
            sheet: true,
            height: 250,
            content: pickerContent,
            contentProperties: { sheet: sheet }
        })
    }

    Flickable {
        id: list
        objectName: "homeList"
        anchors.fill: parent
        anchors.topMargin: pull.heldHeight
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            width: list.width
            topPadding: 14
            spacing: 8

            HomeHeader {
                x: 14
                width: parent.width - 28
                cloud: root.cloud
                screenWidth: root.width
                onSearchPressed: root.openOfficerSheet()
            }

            CardService {
                width: parent.width
                controller: root.controller
            }

            Item {
                width: parent.width
                height: 44
                Switch {
                    id: provinsi
                    objectName: "tampilProvinsi"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    checked: root.controller.tampilProvinsi
                    // Drawn here: the style's handle needs a graphics card the software renderer lacks.
                    indicator: Rectangle {
                        implicitWidth: 46
                        implicitHeight: 26
                        x: provinsi.width - width - provinsi.rightPadding
                        y: (provinsi.height - height) / 2
                        radius: height / 2
                        color: provinsi.checked ? MyApp.theme.primary : "#BDBDBD"
                        Rectangle {
                            x: provinsi.checked ? parent.width - width - 3 : 3
                            y: 3
                            width: 20
                            height: 20
                            radius: 10
                            color: "white"
                            Behavior on x { NumberAnimation { duration: 120 } }
                        }
                    }
                    onToggled: {
                        root.controller.tampilProvinsi = checked
                        checked = Qt.binding(() => root.controller.tampilProvinsi)
                    }
                }
            }

            ChartSlider {
                width: parent.width
                height: root.screenHeight - 100
                charts: root.controller.grafik
                loading: root.controller.memuat
            }
        }
    }

    PullToRefresh {
        id: pull
        objectName: "homePull"
        list: list
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        refreshState: root.controller.refreshState
        refreshingText: "Sabar ki"
        completedText: "Berhasil"
        failedText: "Gagal guys"
        onRefreshRequested: root.controller.refreshData()
    }
}
