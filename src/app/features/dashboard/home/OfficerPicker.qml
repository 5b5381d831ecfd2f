import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kawero

// The officer-selection sheet's content: the regency, then one of its officers, then "Save",
// which asks for confirmation in the "Update Petugas" dialog.
ColumnLayout {
    id: picker
    property OfficerSheet sheet

    implicitWidth: 360
    spacing: 10

    SearchableDropdown {
        objectName: "dropdownKabupaten"
        Layout.fillWidth: true
        label: "Pilih Kabupaten"
        shown: picker.sheet ? picker.sheet.kabupatenDipilih : ""
        choices: picker.sheet ? picker.sheet.kabupaten : null
        onOpening: picker.sheet.bukaKabupaten()
        onChosen: (row) => picker.sheet.pilihKabupaten(row)
    }
    SearchableDropdown {
        objectName: "dropdownPetugas"
        Layout.fillWidth: true
        label: "Pilih Petugas"
        shown: picker.sheet ? picker.sheet.petugasDipilih : ""
        choices: picker.sheet ? picker.sheet.petugas : null
        onOpening: picker.sheet.bukaPetugas()
        onChosen: (row) => picker.sheet.pilihPetugas(row)
    }
    FilledButton {
        objectName: "simpanPetugas"
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        text: "Save"
        enabled: picker.sheet ? picker.sheet.bisaSimpan : false
        onClicked: picker.confirm()
    }

    Component {
        id: successContent
        SuccessAnimation {}
    }

    function confirm() {
        const sheet = picker.sheet
        return Dialogs.open({
            title: "Update Petugas",
            content: successContent,
            buttons: [{ text: "Siap", color: MyApp.theme.darkGreen, action: () => sheet.siap() }]
        })
    }
}
