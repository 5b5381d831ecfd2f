import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The date box of a date question, drawn only from what it is given: the question's label with
// " :", the date, and below them "Sekarang" and "Manual". The taps are signals.
Rectangle {
    id: box
    property string value: ""
    property string label: ""
    signal sekarang()
    signal manual()

    implicitHeight: 100
    radius: 10
    color: "white"
    border.width: 1
    border.color: "#DEDEDE"

    ColumnLayout {
        width: parent.width
        height: parent.height * 7 / 11
        spacing: 0
        Label {
            objectName: "dateLabel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftPadding: 8
            rightPadding: 8
            text: box.label + " :"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // A long question takes two lines, broken between words, before it is cut.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
        }
        Label {
            objectName: "dateValue"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: box.value
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            font.bold: true
        }
    }

    RowLayout {
        y: parent.height * 7 / 11
        width: parent.width
        height: parent.height * 4 / 11 - 6
        spacing: 0
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "dateSekarang"
            text: "Sekarang"
            iconSource: "qrc:/assets/images/vector/calendar.svg"
            Layout.preferredHeight: parent.height
            onClicked: box.sekarang()
        }
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "dateManual"
            text: "Manual"
            iconSource: "qrc:/assets/images/vector/calendar_week.svg"
            Layout.preferredHeight: parent.height
            onClicked: box.manual()
        }
        Item { Layout.fillWidth: true }
    }
}
