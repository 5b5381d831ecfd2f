import QtQuick
import QtQuick.Controls
import Kawero

// The question list of one household: one input per question, in the controller's order, chosen
// by the question's type. A question of any other type takes no room.
ListView {
    id: list
    objectName: "listPertanyaan"
    property PertanyaanController controller

    spacing: 12
    leftMargin: 16
    rightMargin: 16
    topMargin: 12
    bottomMargin: 12
    clip: true
    // Every input is kept once made: an input scrolled away keeps what was typed into it.
    cacheBuffer: 100000

    delegate: Loader {
        id: entry
        required property int index
        required property string qid
        required property string pertanyaan
        required property string jenis
        required property var opsi
        objectName: "pertanyaan_" + qid
        width: ListView.view.width - list.leftMargin - list.rightMargin

        sourceComponent: {
            switch (jenis) {
            case "angka": return angka
            case "pilihanbanyak": return pilihan
            case "koordinat": return koordinat
            case "jam": return jam
            case "tanggal": return tanggal
            }
            return null
        }

        Component {
            id: angka
            InputAngka { controller: list.controller; qid: entry.qid; pertanyaan: entry.pertanyaan }
        }
        Component {
            id: pilihan
            InputPilihan { controller: list.controller; qid: entry.qid; pertanyaan: entry.pertanyaan; opsi: entry.opsi }
        }
        Component {
            id: koordinat
            InputKoordinat { controller: list.controller; qid: entry.qid; pertanyaan: entry.pertanyaan }
        }
        Component {
            id: jam
            InputJam { controller: list.controller; qid: entry.qid; pertanyaan: entry.pertanyaan }
        }
        Component {
            id: tanggal
            InputTanggal { controller: list.controller; qid: entry.qid; pertanyaan: entry.pertanyaan }
        }
    }
}
