import QtQuick
import QtQuick.Controls
import Kawero

// One bar chart: a title, a value axis fixed from 0 to 100, one vertical bar per category in the
// given colour, and each value written on its bar: inside in white where it fits, outside in
// black where it does not. Values above 100 reach the top of the axis.
//
// A chart is built afresh with its set (the set's model is reset on every change), so it reads
// its bars once. A regency's chart has a hundred bars or more: each is one rectangle and one
// label, and the axis writes only the categories it has room for.
Item {
    id: chart
    property string title
    property BarModel barModel
    // Category labels and ticks in black and larger, instead of the default grey.
    property bool darkAxis: false
    // The bars and labels exist while the chart is drawn; a chart out of sight keeps its title.
    property bool drawn: true

    readonly property int barCount: barModel ? barModel.count : 0
    readonly property real axisWidth: 34
    readonly property real slot: barCount > 0 ? plot.width / barCount : plot.width
    readonly property real barWidth: Math.min(slot * 0.8, 56)
    // Values are written upright when "100.00" fits across every bar, else along the bars.
    readonly property bool uprightLabels: valueMetrics.advanceWidth + 2 <= barWidth
    readonly property int categoryPixelSize: darkAxis ? 14 : 12
    readonly property color categoryColor: darkAxis ? "black" : "#616161"
    readonly property color tickColor: darkAxis ? "black" : "#BDBDBD"
    // Category labels slant when the longest does not fit its slot. Slanted labels need a line's
    // height between them: where the slots are narrower, every categoryStep-th category is
    // written, with its tick, and the others would only have covered each other.
    readonly property real longestCategory: longestMetrics.advanceWidth
    readonly property bool slanted: longestCategory + 4 > slot
    readonly property int categoryStep: slanted ? Math.max(1, Math.ceil(categoryMetrics.height / (slot * Math.SQRT1_2))) : 1
    readonly property real categoryRoom: slanted ? Math.min(longestCategory, 150) * 0.72 + 18 : categoryMetrics.height + 12

    function barHeight(value) {
        return plot.height * Math.min(Math.max(value, 0), 100) / 100
    }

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
    TextMetrics {
        id: longestMetrics
        font.pixelSize: chart.categoryPixelSize
        text: chart.barModel ? chart.barModel.longestCategory : ""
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
            model: chart.drawn ? chart.barModel : null
            delegate: Rectangle {
                required property int index
                required property real nilai
                required property color warna
                objectName: "bar" + index
                x: (index + 0.5) * chart.slot - width / 2
                y: plot.height - height
                width: chart.barWidth
                height: chart.barHeight(nilai)
                color: warna
            }
        }

        // The value on its bar: along the bar when bars are narrow.
        Repeater {
            model: chart.drawn ? chart.barModel : null
            delegate: Text {
                id: valueText
                required property int index
                required property real nilai
                required property string label
                readonly property real barHeight: chart.barHeight(nilai)
                readonly property real length: chart.uprightLabels ? implicitHeight : implicitWidth
                readonly property bool inside: length + 6 <= barHeight
                readonly property real along: inside ? barHeight - 3 - length / 2 : barHeight + 3 + length / 2
                objectName: "barLabel" + index
                x: (index + 0.5) * chart.slot - width / 2
                y: plot.height - along - height / 2
                rotation: chart.uprightLabels ? 0 : -90
                text: label
                textFormat: Text.PlainText
                color: inside ? "white" : "black"
                font.pixelSize: 11
                font.bold: true
            }
        }

        // The categories written, each with the tick after its slot.
        Repeater {
            model: chart.drawn && chart.barCount > 0 ? Math.ceil(chart.barCount / chart.categoryStep) : 0
            delegate: Item {
                id: axisSlot
                required property int index
                readonly property int bar: index * chart.categoryStep
                x: bar * chart.slot
                y: plot.height
                width: chart.slot

                Rectangle {
                    x: axisSlot.width - 1
                    width: 1
                    height: 5
                    color: chart.tickColor
                    visible: axisSlot.bar < chart.barCount - 1
                }

                Text {
                    objectName: "barCategory" + axisSlot.bar
                    width: Math.min(implicitWidth, chart.slanted ? 150 : axisSlot.width - 2)
                    text: chart.barModel.category(axisSlot.bar)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: chart.categoryColor
                    font.pixelSize: chart.categoryPixelSize
                    // Upright and centred under the bar, or slanted down to the left from its middle.
                    x: chart.slanted ? axisSlot.width / 2 - width : (axisSlot.width - width) / 2
                    y: 7
                    transformOrigin: Item.TopRight
                    rotation: chart.slanted ? -45 : 0
                }
            }
        }
    }
}
