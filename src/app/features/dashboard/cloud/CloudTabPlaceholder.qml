import QtQuick
import QtQuick.Controls
import Kawero

// What a tab shows until its card comes: how many entries its list holds, or that it is empty.
Item {
    id: placeholder
    property int count: 0
    property string unit: ""

    Label {
        objectName: "placeholderText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: placeholder.count > 0
              ? Number(placeholder.count).toLocaleString(Qt.locale("en_US"), "f", 0) + " " + placeholder.unit
              : "Belum ada data"
        color: MyApp.theme.textMuted
    }
}
