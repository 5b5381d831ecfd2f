#pragma once

#include "data/records/Sampel.h"
#include "data/records/Updating.h"

#include <QString>

#include <optional>
#include <span>

// The three progress workbooks a supervisor exports, each described by one table: its file, its
// title row and its columns. One writer (WorkbookExport) lays out all three from these tables.
namespace kawero::workbooks {

template <class Record>
struct Column {
    const char *header; // row 2
    // The column's text for a record; none leaves the cell empty.
    std::optional<QString> (*value)(const Record &);
    // A record without a value here stops the export before anything is written.
    bool required = false;
};

template <class Record>
struct Template {
    const char *fileName;
    const char *title;
    bool titleInEveryCell; // the title in every cell of row 1 over the columns, else in A1 only
    bool fitColumns;       // the columns' widths fitted to the texts of row 1
    std::span<const Column<Record>> columns; // from column A; row 1's title is merged over them all
};

// "template_cacah.xls": the interview progress of households.
const Template<Sampel> &pencacahan();
// "template_periksa.xls": the checking progress of households.
const Template<Sampel> &pemeriksaan();
// "template_mutakhir.xlsx": the listing-update progress of census blocks.
const Template<Updating> &mutakhir();

// The record's four-character regency code, which every workbook's first two columns split into
// the province code (its first two characters) and the regency code (the next two).
std::optional<QString> kabkotaOf(const Sampel &household);
std::optional<QString> kabkotaOf(const Updating &block);

} // namespace kawero::workbooks
