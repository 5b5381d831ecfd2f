import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kawero

// A drop-down whose list can be searched: the field shows its label and the entry chosen;
// tapping it emits opening() (the owner fills `choices` then), and opens the list with a search
// field over it. Choosing an entry emits chosen(row) with its row in `choices` and closes the list.
Item {
    id: dropdown
    property string label
    property string shown
    property ChoiceList choices
    signal opening()
    signal chosen(int row)

    implicitHeight: 58

    function open() {
        dropdown.opening()
        search.text = ""
        list.open()
    }

    // For a screen reader, the field is a drop-down named by what it shows: its label, and the
    // entry chosen.
    Rectangle {
        objectName: "dropdownField"
        anchors.fill: parent
        anchors.topMargin: 6
        Accessible.role: Accessible.ComboBox
        Accessible.name: dropdown.shown.length > 0 ? dropdown.label + ": " + dropdown.shown : dropdown.label
        Accessible.onPressAction: dropdown.open()
        radius: 8
        color: "white"
        border.color: list.opened ? MyApp.theme.primary : "#9E9E9E"
        border.width: list.opened ? 2 : 1

        Text {
            objectName: "dropdownShown"
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 48
            text: dropdown.shown.length > 0 ? dropdown.shown : dropdown.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: dropdown.shown.length > 0 ? "#212121" : MyApp.theme.textMuted
            font.pixelSize: 15
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
            text: "\u25BE"
            color: "#616161"
            font.pixelSize: 16
        }
        TapHandler {
            onTapped: dropdown.open()
        }
    }

    // The label rides on the field's border once an entry is shown.
    Rectangle {
        visible: dropdown.shown.length > 0
        x: 10
        width: floating.implicitWidth + 8
        height: floating.implicitHeight
        color: "white"
        Text {
            id: floating
            anchors.centerIn: parent
            text: dropdown.label
            color: MyApp.theme.textMuted
            font.pixelSize: 11
        }
    }

    Popup {
        id: list
        objectName: "dropdownList"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(parent.width - 32, 400) : 360
        height: parent ? Math.min(parent.height * 0.6, 480) : 420
        modal: true
        padding: 12
        background: Rectangle {
            radius: 12
            color: MyApp.theme.canvas
        }

        contentItem: ColumnLayout {
            spacing: 8
            Label {
                text: dropdown.label
                font.bold: true
                font.pixelSize: 16
            }
            TextField {
                id: search
                objectName: "dropdownSearch"
                Layout.fillWidth: true
                placeholderText: "Cari"
                Accessible.name: placeholderText
                onTextEdited: if (dropdown.choices) dropdown.choices.search = text
            }
            ListView {
                objectName: "dropdownEntries"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dropdown.choices
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string label
                    objectName: dropdown.objectName + "Entry" + index
                    width: ListView.view.width
                    text: entry.label
                    Accessible.name: entry.label // its name for a screen reader
                    // Pressed, the entry darkens in the style's ripple colour. The style's own
                    // ripple is left out: the list closes as the entry is tapped, so it never
                    // played, and a list of a regency's officers held megabytes for it.
                    background: Rectangle {
                        implicitHeight: entry.Material.delegateHeight
                        color: entry.down ? "#1F000000" : "transparent"
                    }
                    contentItem: Text {
                        text: entry.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "#212121"
                        font.pixelSize: 15
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        dropdown.chosen(entry.index)
                        list.close()
                    }
                }
                Label {
                    objectName: "dropdownEmpty"
                    anchors.centerIn: parent
                    visible: parent.count === 0
                    text: "Tidak ada pilihan"
                    color: MyApp.theme.textMuted
                }
            }
        }
    }
}
