#include "app/features/dashboard/cloud/OfficerRows.h"

namespace kawero::officerrows {

namespace {

std::optional<std::string> utf8(const std::optional<QString> &text)
{
    return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
}

bool same(std::optional<std::string_view> cell, const std::optional<std::string> &wanted)
{
    return cell && wanted && *cell == *wanted;
}

std::optional<std::string_view> cellOf(const RowTable &table, int row, int column)
{
    return column < 0 ? std::nullopt : std::optional<std::string_view>(table.cell(row, column));
}

// The officer's codes as UTF-8, compared with the table's cells. An officer without a regency code
// belongs to no regency, so he matches no household (not those whose regency cell is empty).
struct Codes {
    std::optional<std::string> status;
    std::optional<std::string> kode;
    std::optional<std::string> kabkota;

    explicit Codes(const Petugas &officer)
        : status(utf8(officer.status))
        , kode(utf8(officer.kodePetugas))
        , kabkota(officer.kodekabkota.value_or(QString()).isEmpty() ? std::nullopt : utf8(officer.kodekabkota))
    {
    }

    bool admits(std::optional<std::string_view> kodePcl, std::optional<std::string_view> kodePml,
                std::optional<std::string_view> kabkotaCell) const
    {
        if (status == "PCL")
            return same(kodePcl, kode) && same(kabkotaCell, kabkota);
        if (status == "PML")
            return same(kodePml, kode) && same(kabkotaCell, kabkota);
        return same(kabkotaCell, kabkota);
    }
};

std::shared_ptr<const RowTable> officerTable(std::shared_ptr<const RowTable> all, const Petugas &officer)
{
    const std::vector<int> rows = rowsOf(*all, officer);
    if (int(rows.size()) == all->rowCount())
        return all;
    return std::make_shared<const RowTable>(all->select(rows));
}

} // namespace

std::vector<int> rowsOf(const RowTable &table, const Petugas &officer)
{
    const Codes codes(officer);
    const int pcl = table.column("kodePcl");
    const int pml = table.column("kodePml");
    const int kabkota = table.column("kabkota");
    std::vector<int> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        if (codes.admits(cellOf(table, r, pcl), cellOf(table, r, pml), cellOf(table, r, kabkota)))
            rows.push_back(r);
    return rows;
}

std::optional<std::vector<CellEquals>> conditionsOf(const Petugas &officer)
{
    const Codes codes(officer);
    if (!codes.kabkota)
        return std::nullopt;
    std::vector<CellEquals> conditions;
    if (codes.status == "PCL" || codes.status == "PML") {
        if (!codes.kode)
            return std::nullopt;
        conditions.push_back({codes.status == "PCL" ? "kodePcl" : "kodePml", *codes.kode});
    }
    conditions.push_back({"kabkota", *codes.kabkota});
    return conditions;
}

SampelList sampelOf(std::shared_ptr<const RowTable> all, const Petugas &officer)
{
    SampelList list;
    list.rows = officerTable(std::move(all), officer);
    list.records = std::make_shared<const std::vector<Sampel>>(Sampel::fromRows(list.rows));
    const RowTable &rows = *list.rows;
    const int miskin = rows.column("miskin");
    const int sMiskin = rows.column("sMiskin");
    auto poor = std::make_shared<std::vector<int>>();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (cellOf(rows, r, miskin) == "Miskin" || cellOf(rows, r, sMiskin) == "Miskin")
            poor->push_back(r);
    list.miskin = std::move(poor);
    return list;
}

UpdatingList updatingOf(std::shared_ptr<const RowTable> all, const Petugas &officer)
{
    UpdatingList list;
    list.rows = officerTable(std::move(all), officer);
    list.records = std::make_shared<const std::vector<Updating>>(Updating::fromRows(*list.rows));
    return list;
}

} // namespace kawero::officerrows
