#pragma once

#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/pertanyaan/PengirimanJawaban.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "cloud/CloudFixture.h"
#include "data/records/Pertanyaan.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"
#include "support/AppOnEmulator.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace kawero::test {

// One question of each type for each role, and a second date and option question of the
// enumerator's, so that the inputs of two questions of one type can be told apart.
inline Json questions()
{
    return Json::parse(R"json([
        {"id": "sPencacahan", "pertanyaan": "Pencacahan selesai?", "jenisPertanyaan": "pilihanbanyak",
         "rincian": "\"Sudah\": \"Sudah\", \"Belum\": \"Belum\"", "petugas": "PCL"},
        {"id": "r203k", "pertanyaan": "Banyaknya ART (Kor)", "jenisPertanyaan": "angka", "petugas": "PCL"},
        {"id": "koordinat", "pertanyaan": "Lokasi rumah tangga", "jenisPertanyaan": "koordinat", "petugas": "PCL"},
        {"id": "jamKunjungan", "pertanyaan": "Waktu kunjungan", "jenisPertanyaan": "jam", "petugas": "PCL"},
        {"id": "tglCacah", "pertanyaan": "Tanggal pencacahan", "jenisPertanyaan": "tanggal", "petugas": "PCL"},
        {"id": "tglLahirKrt", "pertanyaan": "Tanggal lahir KRT", "jenisPertanyaan": "tanggal", "petugas": "PCL"},
        {"id": "catatanKor", "pertanyaan": "Catatan Kor", "jenisPertanyaan": "pilihanbanyak",
         "rincian": "\"1\": \"Lengkap\", \"2\": \"Dengan catatan\"", "petugas": "PCL"},
        {"id": "keteranganRuta", "pertanyaan": "Keterangan", "jenisPertanyaan": "teks", "petugas": "PCL"},
        {"id": "sPemeriksaan", "pertanyaan": "Diperiksa?", "jenisPertanyaan": "pilihanbanyak",
         "rincian": "\"Sudah\": \"Sudah\", \"Belum\": \"Belum\"", "petugas": "PML"},
        {"id": "tglKirim", "pertanyaan": "Tanggal kirim", "jenisPertanyaan": "tanggal", "petugas": "PML"}
    ])json");
}

// Worksheet "sampel" of three households with the answer columns of both roles. Household 7
// holds every key an enumerator must fill; 8 lacks "miskin"; 9 holds what a checker must fill.
inline Json sampelSheet()
{
    return Json::parse(R"([
        ["no", "namaRuta", "kodePcl", "kodePml", "kabkota", "sPencacahan", "r203k", "r203kp", "catatanKor",
         "catatanKp", "miskin", "koordinat", "jamKunjungan", "tglCacah", "tglLahirKrt", "sPemeriksaan", "art",
         "keluarMakan", "keluarNonmakan", "komoditasMakan", "komoditasNonmakan", "sDokClean", "tglKirim"],
        ["7", "Ani", "P1", "M1", "7601", "Belum", "1234", "4", "1", "1", "Miskin", "-4.5, 119.25",
         "05-09-2022 14:07,06-09-2022 08:00", "05-09-2022", "01-01-1980", "", "", "", "", "", "", "", ""],
        ["8", "Budi", "P1", "M1", "7601", "Sudah", "3", "3", "1", "1", "", "", "", "", "", "", "", "", "", "", "",
         "", ""],
        ["9", "Citra", "P1", "M1", "7601", "Sudah", "5", "5", "1", "2", "Tidak", "", "", "", "", "Sudah", "5",
         "900000", "400000", "12", "8", "Sudah", "10-12-2026"]
    ])");
}

// The household rows as the sample tab hands them to the questionnaire (header -> text).
inline QVariantMap rowOf(const Json &sheet, const std::string &no)
{
    const Json &header = sheet[0];
    for (std::size_t r = 1; r < sheet.size(); ++r) {
        if (sheet[r][0] != no)
            continue;
        QVariantMap row;
        // The emulator gives an empty cell as null and leaves out those at a row's end.
        for (std::size_t c = 0; c < header.size(); ++c) {
            const Json cell = c < sheet[r].size() ? sheet[r][c] : Json();
            row.insert(toQString(header[c].get<std::string>()),
                       cell.is_null() ? QString() : cell.is_string() ? toQString(cell.get<std::string>())
                                                                     : toQString(cell.dump()));
        }
        return row;
    }
    return {};
}

// The questionnaire with the app's services on the emulator (worksheet "sampel" of
// sampelSheet()), the questions above stored, an enumerator chosen, the dashboard's cloud
// controller registered lazily, and the device's location as the test sets it.
struct PertanyaanFixture : AppOnEmulator {
    std::vector<std::unique_ptr<QObject>> pages;

    explicit PertanyaanFixture(const char *status = "PCL")
    {
        service.sheet("sampel", sampelSheet());
        app.store->write(keys::daftarPertanyaan, questions());
        app.session.choose(officer(status[1] == 'M' ? "M1" : "P1", status, "7601"));
        CloudBinding::dependencies(app.context);
    }

    ~PertanyaanFixture()
    {
        settle();
        pages.clear();
        QCoreApplication::processEvents();
    }

    // A new screen visit of household no: its page and its controller, opened on the row.
    PertanyaanController &open(const std::string &no)
    {
        pages.push_back(std::make_unique<QObject>());
        PertanyaanController *c = app.qmlRegistry.pertanyaan(pages.back().get());
        c->bukaRuta(rowOf(service.cells("sampel"), no));
        return *c;
    }

    PengirimanJawaban &kiriman() { return PengirimanJawaban::of(app.context); }

    // Runs the event loop until every send (and the reload it started) has ended.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        const auto busy = [this] {
            if (kiriman().pendingWork() > 0)
                return true;
            return app.registry.isCreated<CloudController>() && app.qmlRegistry.cloud()->pendingWork() > 0;
        };
        while (busy() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The household's row in the emulator, as header -> cell.
    Json sheetRow(const std::string &no) const
    {
        const Json cells = service.cells("sampel");
        Json row = Json::object();
        for (std::size_t r = 1; r < cells.size(); ++r) {
            if (cells[r][0] != no)
                continue;
            for (std::size_t c = 0; c < cells[0].size(); ++c)
                row[cells[0][c].get<std::string>()] = c < cells[r].size() ? cells[r][c] : Json("");
        }
        return row;
    }

    Json queued() const { return offline::entries(*app.store); }
};

} // namespace kawero::test
