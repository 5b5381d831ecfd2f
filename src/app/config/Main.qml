import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kawero

ApplicationWindow {
    id: window
    width: 412
    height: 915
    visible: true
    title: MyApp.title
    color: MyApp.theme.canvas

    Material.theme: Material.Light
    Material.primary: MyApp.theme.primary
    Material.accent: MyApp.theme.primary
    Material.background: MyApp.theme.canvas

    StackView {
        id: stack
        objectName: "routeStack"
        anchors.fill: parent
        focus: true

        // A screen that may hold unsaved work (it has kembali()) decides how it is left.
        function handleBack(event) {
            event.accepted = true
            if (stack.depth > 1 && stack.currentItem && typeof stack.currentItem.kembali === "function") {
                stack.currentItem.kembali()
                return
            }
            if (Navigator.systemBack())
                Qt.quit()
        }
        Keys.onBackPressed: (event) => handleBack(event)
        Keys.onEscapePressed: (event) => handleBack(event)
    }

    Connections {
        target: Navigator
        function onPushRequested(screen, properties, replace) {
            const item = (replace && stack.depth > 0) ? stack.replace(screen, properties)
                                                       : stack.push(screen, properties)
            Navigator.attachScreen(item)
        }
        function onPopRequested() {
            stack.pop()
        }
    }

    DialogHost {
        anchors.fill: parent
    }

    NoticeOverlay {}

    Component.onCompleted: Navigator.toNamed(MyApp.initialRoute)
}
