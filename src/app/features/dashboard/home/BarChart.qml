import QtQuick
import QtQuick.Controls
import Kawero

// One bar chart: a title, a value axis fixed from 0 to 100, one vertical bar per category in the
// given colour, and each value written on its bar: inside in white where it fits, outside in
// black where it does not. Values above 100 reach the top of the axis.
Item {
    id: chart
    property string title
    property BarModel barModel
    // Category labels and ticks in black and larger, instead of the default grey.
    property bool darkAxis: false

    readonly property int barCount: barModel ? barModel.count : 0
    readonly property real axisWidth: 34
    readonly property real slot: barCount > 0 ? plot.width / barCount : plot.width
    readonly property real barWidth: Math.min(slot * 0.8, 56)
    // Values are written upright when "100.00" fits across every bar, else along the bars.
    readonly property bool uprightLabels: valueMetrics.advanceWidth + 2 <= barWidth
    readonly property int categoryPixelSize: darkAxis ? 14 : 12
    readonly property color categoryColor: darkAxis ? "black" : "#616161"
    readonly property color tickColor: darkAxis ? "black" : "#BDBDBD"
    // Category labels slant when the longest does not fit its slot.
    readonly property bool slanted: longestCategory + 4 > slot
    property real longestCategory: 0
    readonly property real categoryRoom: slanted ? Math.min(longestCategory, 150) * 0.72 + 18 : categoryMetrics.height + 12

    TextMetrics {
        id: valueMetrics
        font.pixelSize: 11
        font.bold: true
        text: "100.00"
    }
    TextMetrics {
        id: categoryMetrics
        font.pixelSize: chart.categoryPixelSize
        text: "Xg"
    }

    Text {
        id: heading
        objectName: "chartTitle"
        width: parent.width - 24
        x: 12
        y: 8
        text: chart.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 15
        font.bold: true
        color: "#212121"
    }

    // The plotting area: from value 0 at its bottom to value 100 at its top.
    Item {
        id: plot
        objectName: "chartPlot"
        x: chart.axisWidth + 8
        y: heading.y + heading.height + 24
        width: chart.width - x - 14
        height: chart.height - y - chart.categoryRoom

        // Grid lines and value labels every 20.
        Repeater {
            model: 6
            Item {
                required property int index
                readonly property real value: index * 20
                y: plot.height - plot.height * value / 100
                width: plot.width
                Rectangle {
                    width: parent.width
                    height: 1
                    color: index === 0 ? chart.tickColor : "#E0E0E0"
                }
                Text {
                    x: -width - 6
                    y: -height / 2
                    text: String(parent.value)
                    color: "#616161"
                    font.pixelSize: 11
                }
            }
        }

        Repeater {
            model: chart.barModel
            delegate: Item {
                id: slotItem
                required property int index
                required property string kategori
                required property real nilai
                required property color warna
                required property string label
                readonly property real barHeight: plot.height * Math.min(Math.max(nilai, 0), 100) / 100
                readonly property real labelLength: chart.uprightLabels ? valueText.implicitHeight : valueText.implicitWidth
                readonly property bool inside: labelLength + 6 <= barHeight

                objectName: "barSlot" + index
                x: index * chart.slot
                width: chart.slot
                height: plot.height

                Rectangle {
                    objectName: "bar"
                    x: (slotItem.width - chart.barWidth) / 2
                    y: slotItem.height - height
                    width: chart.barWidth
                    height: slotItem.barHeight
                    color: slotItem.warna
                }

                // The value on its bar: along the bar when bars are narrow.
                Text {
                    id: valueText
                    objectName: "barLabel"
                    readonly property real along: slotItem.inside ? slotItem.barHeight - 3 - slotItem.labelLength / 2
                                                                 : slotItem.barHeight + 3 + slotItem.labelLength / 2
                    x: (slotItem.width - width) / 2
                    y: slotItem.height - along - height / 2
                    rotation: chart.uprightLabels ? 0 : -90
                    text: slotItem.label
                    textFormat: Text.PlainText
                    color: slotItem.inside ? "white" : "black"
                    font.pixelSize: 11
                    font.bold: true
                }

                // The tick between this category and the next.
                Rectangle {
                    x: slotItem.width - 1
                    y: slotItem.height
                    width: 1
                    height: 5
                    color: chart.tickColor
                    visible: slotItem.index < chart.barCount - 1
                }

                Text {
                    id: category
                    objectName: "barCategory"
                    readonly property real room: chart.slanted ? 150 : slotItem.width - 2
                    width: Math.min(implicitWidth, room)
                    text: slotItem.kategori
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: chart.categoryColor
                    font.pixelSize: chart.categoryPixelSize
                    // Upright and centred under the bar, or slanted down to the left from its middle.
                    x: chart.slanted ? slotItem.width / 2 - width : (slotItem.width - width) / 2
                    y: slotItem.height + 7
                    transformOrigin: Item.TopRight
                    rotation: chart.slanted ? -45 : 0
                    Component.onCompleted: chart.longestCategory = Math.max(chart.longestCategory, implicitWidth)
                    onImplicitWidthChanged: chart.longestCategory = Math.max(chart.longestCategory, implicitWidth)
                }
            }
        }
    }
}
