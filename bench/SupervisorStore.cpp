#include "SupervisorStore.h"

#include "DemoService.h"

#include "data/records/Fenomena.h"
#include "data/records/Gk.h"
#include "data/records/Pertanyaan.h"
#include "data/records/Petugas.h"
#include "data/sheets/ValueRange.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kawero::bench {

namespace {

using Workbook = nlohmann::ordered_json;

Workbook &sheetRows(Workbook &workbook, const std::string &title)
{
    for (Workbook &sheet : workbook["spreadsheets"][DemoService::kSpreadsheetId]["sheets"])
        if (sheet["title"] == title)
            return sheet["rows"];
    throw std::runtime_error("the demo province has no worksheet " + title);
}

std::size_t columnOf(const Workbook &rows, const std::string &name)
{
    const Workbook &header = rows.at(0);
    for (std::size_t c = 0; c < header.size(); ++c)
        if (header[c] == name)
            return c;
    throw std::runtime_error("the demo province has no column " + name);
}

// The worksheet's rows as the app reads them.
RowTable readRows(DemoService &service, const QString &title,
                  const std::function<void(const QString &, const QByteArray &)> &onAnswer)
{
    const QByteArray answer = service.valuesAnswer(title);
    if (onAnswer)
        onAnswer(title, answer);
    std::optional<RowTable> rows = rowsFromAnswer(AnswerBody{answer, false});
    if (!rows)
        throw std::runtime_error("the demo worksheet " + title.toStdString() + " has no rows");
    return std::move(*rows);
}

// The rows of the officer's regency: what the app keeps of "sampel" and "updating" for a supervisor.
RowTable inRegency(const RowTable &rows, const std::string &regency)
{
    std::vector<int> kept;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "kabkota") == regency)
            kept.push_back(r);
    return rows.select(kept);
}

} // namespace

std::string gatherInOneRegency(Workbook &workbook)
{
    Workbook &officers = sheetRows(workbook, "petugas");
    const std::size_t status = columnOf(officers, "status");
    const std::size_t regencyColumn = columnOf(officers, "kodekabkota");
    std::string regency;
    for (std::size_t r = 1; r < officers.size() && regency.empty(); ++r)
        if (officers[r].size() > regencyColumn && officers[r][status] == "SUPERVISOR")
            regency = officers[r][regencyColumn].get<std::string>();
    if (regency.empty())
        throw std::runtime_error("the demo province has no supervisor");
    for (const char *title : {"sampel", "updating"}) {
        Workbook &rows = sheetRows(workbook, title);
        const std::size_t column = columnOf(rows, "kabkota");
        for (std::size_t r = 1; r < rows.size(); ++r)
            rows[r].at(column) = regency;
    }
    return regency;
}

SupervisorCache cacheAsSupervisor(DemoService &service, LocalStore &store,
                                  const std::function<void(const QString &, const QByteArray &)> &onAnswer)
{
    const auto read = [&](const char *title) { return readRows(service, QString::fromUtf8(title), onAnswer); };

    const RowTable officerRows = read("petugas");
    const std::vector<Petugas> officers = Petugas::fromRows(officerRows);
    const auto supervisor = std::find_if(officers.begin(), officers.end(),
                                         [](const Petugas &p) { return p.status == QStringLiteral("SUPERVISOR"); });
    if (supervisor == officers.end())
        throw std::runtime_error("the demo province has no supervisor");
    const std::string regency = supervisor->kodekabkota.value_or(QString()).toStdString();
    store.write(keys::petugasTerpilih, supervisor->toJson());
    store.writeRows(keys::dataPetugas, officerRows);

    SupervisorCache cache;
    cache.officer = supervisor->kodePetugas.value_or(QString());
    {
        const RowTable households = inRegency(read("sampel"), regency);
        cache.households = households.rowCount();
        store.writeRows(keys::sampelTerpilih, households);
    }
    const RowTable blocks = inRegency(read("updating"), regency);
    cache.censusBlocks = blocks.rowCount();
    store.writeRows(keys::updatingTerpilih, blocks);

    for (const Gk &line : Gk::fromRows(read("garis kemiskinan")))
        if (line.kode == supervisor->kodekabkota) {
            store.write(keys::gk2022, line.toJson());
            break;
        }

    const std::vector<Pertanyaan> questions = Pertanyaan::fromRows(read("pertanyaan"));
    std::vector<Pertanyaan> forRole, forHouseholds;
    for (const Pertanyaan &q : questions) {
        if (q.petugas == supervisor->status)
            forRole.push_back(q);
        if (q.petugas == QStringLiteral("RUTA"))
            forHouseholds.push_back(q);
    }
    store.write(keys::daftarPertanyaan, Pertanyaan::toJsonList(forRole));
    store.write(keys::daftarPertanyaanRuta, Pertanyaan::toJsonList(forHouseholds));

    Json phenomena = Json::array();
    for (const Fenomena &f : Fenomena::fromRows(read("fenomena")))
        phenomena.push_back(f.toJson());
    store.write(keys::fenomenaTerpilih, phenomena);

    store.writeRows(keys::jadwalTerpilih, read("jadwal"));
    store.writeRows(keys::grafik, read("kabupaten"));
    store.writeRows(keys::kode, read("kode"));
    if (!store.flush())
        throw std::runtime_error("the store did not save");
    return cache;
}

} // namespace kawero::bench
