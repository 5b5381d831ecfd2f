#pragma once

#include "data/records/Petugas.h"
#include "data/records/RowTable.h"
#include "data/records/Sampel.h"
#include "data/records/Updating.h"
#include "data/sheets/SheetsGateway.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The chosen officer's share of the worksheets "sampel" and "updating". Pure functions of their
// inputs, so the work for tens of thousands of rows can run away from the user-interface thread.
namespace kawero::officerrows {

// The positions of the rows of table that belong to officer, in worksheet order. A row belongs to
// a "PCL" when its "kodePcl", to a "PML" when its "kodePml" is the officer's code, and to anyone
// only within the officer's regency ("kabkota" equal to the officer's regency code). Texts compare
// exactly; an absent value (no such column, or the empty officer's field) equals nothing, and so
// does an officer's empty regency code.
std::vector<int> rowsOf(const RowTable &table, const Petugas &officer);

// The conditions a share read of "sampel" or "updating" asks for the officer's rows with: his
// code under "kodePcl" (a "PCL") or "kodePml" (a "PML"), and his regency under "kabkota". None
// when no row can be his whatever the worksheet holds (the empty officer, no regency code, a "PCL"
// or "PML" without a code): then nothing is read for him.
std::optional<std::vector<CellEquals>> conditionsOf(const Petugas &officer);

// A household list ready to show: the officer's rows, the households read from them, and the
// positions of the poor ones (marked "Miskin" by the enumerator, or else by expenditure).
struct SampelList {
    std::shared_ptr<const RowTable> rows;
    std::shared_ptr<const std::vector<Sampel>> records;
    std::shared_ptr<const std::vector<int>> miskin;
};

struct UpdatingList {
    std::shared_ptr<const RowTable> rows;
    std::shared_ptr<const std::vector<Updating>> records;
};

// The officer's share of all (all itself, uncopied, when every row is his).
SampelList sampelOf(std::shared_ptr<const RowTable> all, const Petugas &officer);
UpdatingList updatingOf(std::shared_ptr<const RowTable> all, const Petugas &officer);

} // namespace kawero::officerrows
