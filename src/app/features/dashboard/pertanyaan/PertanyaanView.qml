import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The questionnaire of one household row.
Page {
    id: root
    objectName: "pertanyaanView"
    property var row: ({})

    background: Rectangle { color: MyApp.theme.background }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 22
                onClicked: Navigator.back()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.row.namaRuta || ""
                elide: Text.ElideRight
                font.pixelSize: 18
            }
            Item { width: 48 }
        }
    }
}
