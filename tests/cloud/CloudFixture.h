/*
 * Supplies a small province as spreadsheet rows and a controller wired to a temporary store, a
 * hand-moved clock and an emulated gateway. The row builders return tables whose first row is the
 * header, and the fixture's constructor loads them before a controller exists. A test calls make()
 * or start(), lets settle() drain the pending work, then compares models or stored rows through
 * nos() and storedNos(). The context holds raw pointers into the fixture, so member order matters:
 * services come before it, and the controller comes last and is destroyed first.
 */
#pragma once

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "gateway/GatewayFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace kawero::test {

// A small province: two regencies (7601, 7602), enumerators P1..P4, checkers M1 and M2, one
// supervisor, households whose codes tell the officer filter apart.
inline Json sampelRows()
{
    // P1 is the enumerator of households 1, 2 and 5 but the checker of household 4, and 5 lies in
    // 7602. Filtering on enumerator P1 within 7601 leaves 1 and 2, so mixing up the two officer
    // columns changes the result.
    return Json::parse(R"([
        ["no", "kabkota", "nks", "namaRuta", "kodePcl", "kodePml", "sMiskin", "miskin", "namaArt", "balita"],
        ["1", "7601", "11001", "Ani", "P1", "M1", "", "Miskin", "Ani, Budi", "TRUE"],
        ["2", "7601", "11001", "Budi", "P1", "M1", "Miskin", "Tidak", "", "false"],
        ["3", "7601", "11002", "Citra", "P2", "M1", "Tidak", "", "", ""],
        ["4", "7601", "11003", "Dewi", "P3", "P1", "", "", "", ""],
        ["5", "7602", "21001", "Eko", "P1", "M2", "Miskin", "", "", ""],
        ["6", "7601", "11004", "Fajar", "P4", "M2", "", "", "", ""]
    ])");
}

inline Json updatingRows()
{
    // The block codes in nks repeat those of sampelRows(), while the U prefix keeps these numbers
    // distinct from household numbers. Blocks 11003 and 11004 have households but no row here.
    return Json::parse(R"([
        ["no", "kabkota", "nks", "kodePcl", "kodePml", "sPemutakhiran"],
        ["U1", "7601", "11001", "P1", "M1", "Sudah"],
        ["U2", "7601", "11002", "P2", "M1", "Belum"],
        ["U3", "7602", "21001", "P1", "M2", "Belum"]
    ])");
}

inline Json petugasRows()
{
    // Progress figures are JSON numbers while codes are strings, so both kinds of cell occur in
    // one row. P9 has no household in sampelRows(), and P2 to P4 have no row here.
    return Json::parse(R"([
        ["kodePetugas", "kabkota", "nama", "status", "kodekabkota", "pPemutakhiran", "pPencacahan", "pPemeriksaan",
         "pDokClean", "pTerima", "pOlah"],
        ["P1", "Lembah Hijau", "Andi", "PCL", "7601", 100, 50, 0, 0, 0, 0],
        ["M1", "Lembah Hijau", "Budi", "PML", "7601", 100, 60, 20, 0, 0, 0],
        ["S1", "Lembah Hijau", "Citra", "SUPERVISOR", "7601", 90, 40, 10, 0, 0, 0],
        ["P9", "Kota Tanjung", "Dedi", "PCL", "7602", 0, 0, 0, 0, 0, 0]
    ])");
}

inline Json gkRows()
{
    return Json::parse(R"([["kode", "kabkota", "gk2022"], ["7601", "Lembah Hijau", 512000], ["7602", "Kota Tanjung", 498500]])");
}

inline Json pertanyaanRows()
{
    // The options of r201 are a JSON array stored as text inside one cell, hence the escaped
    // quotes. r102 stands after r301, so sheet order differs from id order.
    return Json::parse(R"([
        ["id", "pertanyaan", "ketPertanyaan", "jenisPertanyaan", "rincian", "keterangan", "petugas"],
        ["r101", "Jumlah ART", "", "angka", "", "", "PCL"],
        ["r201", "Diperiksa?", "", "pilihanbanyak", "[\"Ya\",\"Tidak\"]", "", "PML"],
        ["r301", "Lokasi", "", "koordinat", "", "", "RUTA"],
        ["r102", "Pengeluaran", "", "angka", "", "", "PCL"]
    ])");
}

inline Json fenomenaRows()
{
    return Json::parse(R"([
        ["no", "wilayah", "fenomena", "kategori", "bekerja", "pendapatan", "pengangguran", "bak", "link", "petugas",
         "waktu", "delete"],
        ["1", "7601", "Panen raya", "ekonomi", "", "naik", "", "", "", "Andi", "01-03-2023", ""],
        ["2", "7602", "Banjir", "bencana", "", "", "", "", "", "Dedi", "02-03-2023", ""]
    ])");
}

// Builds an officer without going through the sheet. The regency name is the same for any code
// passed in, so tests that depend on the regency must look at kodekabkota.
inline Petugas officer(const char *kode, const char *status, const char *regency)
{
    Petugas p;
    p.kodePetugas = QString::fromUtf8(kode);
    p.nama = QStringLiteral("Petugas ") + p.kodePetugas.value();
    p.status = QString::fromUtf8(status);
    p.kodekabkota = QString::fromUtf8(regency);
    p.kabkota = QStringLiteral("Lembah Hijau");
    // Pointers to members let one loop give all six progress figures an explicit zero.
    for (auto member : {&Petugas::pPemutakhiran, &Petugas::pPencacahan, &Petugas::pPemeriksaan, &Petugas::pDokClean,
                        &Petugas::pTerima, &Petugas::pOlah})
        p.*member = 0;
    return p;
}

// The cloud controller with the app's services: a fresh store in a temporary folder, the app's
// clock moved by hand (notices, the refresh watchdog), and the gateway on the emulator holding
// the small province.
struct CloudFixture {
    GatewayFixture net;
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(8, 0))};
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    OfficerSession session{*store};
    // These are borrowed pointers: everything they refer to is declared above, so it is built
    // before the context and outlives it.
    AppContext context{store.get(), &clock, &registry, nullptr, &notices,
                       &dialogs, net.gateway.get(), &session, nullptr, dir.filePath("documents")};
    std::unique_ptr<SheetsGateway> deadGateway;
    std::unique_ptr<SheetsGateway> otherGateway;
    std::unique_ptr<CloudController> cloud;

    CloudFixture()
    {
        net.sheet("sampel", sampelRows());
        net.sheet("updating", updatingRows());
        net.sheet("petugas", petugasRows());
        net.sheet("garis kemiskinan", gkRows());
        net.sheet("pertanyaan", pertanyaanRows());
        net.sheet("fenomena", fenomenaRows());
    }

    ~CloudFixture()
    {
        // Work still under way ends before the services it uses go.
        settle();
    }

    // Creates the controller without calling onInit(), for tests that need to act before it
    // starts. A second call replaces the earlier controller.
    CloudController &make()
    {
        cloud = std::make_unique<CloudController>(context);
        return *cloud;
    }

    // Returns as soon as onInit() does; call settle() before checking results that depend on
    // pending work.
    CloudController &start()
    {
        make().onInit();
        return *cloud;
    }

    // Runs the event loop until the controller's work under way has ended.
    void settle()
    {
        // Gives up silently after 20 seconds so that a stuck request cannot hang the run; the
        // test's own checks then have to notice the unfinished state. Without a controller it
        // returns at once.
        QElapsedTimer waited;
        waited.start();
        while (cloud && cloud->pendingWork() > 0 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // From now on the phone has no network: every request is refused a connection.
    void networkDown()
    {
        // Listening without naming a port makes the system pick a free one. Closing the probe
        // leaves that port with no listener, so connections fail quickly instead of timing out.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        Settings dead = net.settings();
        dead.sheetsEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        probe.close();
        deadGateway = std::make_unique<SheetsGateway>(dead, net.clock, GatewayFixture::quickOptions());
        context.sheets = deadGateway.get();
    }

    // From now on the app reads another spreadsheet of the same service: the province without
    // the worksheets titled in missing.
    void spreadsheetWithout(const QStringList &missing)
    {
        // Titles must match exactly: passing "fenomena" leaves five worksheets, and a title that
        // is not in the list removes nothing.
        std::vector<std::pair<QString, Json>> sheets;
        for (auto &&sheet : std::initializer_list<std::pair<QString, Json>>{
                 {"sampel", sampelRows()}, {"updating", updatingRows()}, {"petugas", petugasRows()},
                 {"garis kemiskinan", gkRows()}, {"pertanyaan", pertanyaanRows()}, {"fenomena", fenomenaRows()}}) {
            if (!missing.contains(sheet.first))
                sheets.push_back(sheet);
        }
        const Settings other = net.otherSpreadsheet(QStringLiteral("selora-tanpa"), sheets);
        otherGateway = std::make_unique<SheetsGateway>(other, net.clock, GatewayFixture::quickOptions());
        context.sheets = otherGateway.get();
    }

    // The "no" of each household in a list model, in order.
    static QStringList nos(const SampelModel &model)
    {
        // A household without a number shows as "?", so the positions of the others still match
        // the model.
        QStringList out;
        for (int r = 0; r < model.count(); ++r)
            out << model.at(r).no().value_or("?");
        return out;
    }

    static QStringList nos(const UpdatingModel &model)
    {
        QStringList out;
        for (const Updating &u : *model.records())
            out << u.no.value_or("?");
        return out;
    }

    // The "no" of each row stored under key.
    QStringList storedNos(const char *key) const
    {
        QStringList out;
        // A key with no table gives "(nothing)", which keeps it apart from a stored table without
        // rows, for which the list is empty.
        const std::optional<RowTable> rows = store->readRows(key);
        if (!rows)
            return {QStringLiteral("(nothing)")};
        for (int r = 0; r < rows->rowCount(); ++r)
            out << QString::fromStdString(std::string(rows->value(r, "no").value_or("?")));
        return out;
    }
};

} // namespace kawero::test
