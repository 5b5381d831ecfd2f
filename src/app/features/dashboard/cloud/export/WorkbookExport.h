#pragma once

#include "app/features/dashboard/cloud/export/Templates.h"

#include <QString>

#include <memory>
#include <vector>

namespace kawero::workbooks {

// A list of records as a card holds it, shared and never copied: the records and, when only some
// of them are in the list, their positions in that order.
template <class Record>
struct Records {
    std::shared_ptr<const std::vector<Record>> all = std::make_shared<const std::vector<Record>>();
    std::shared_ptr<const std::vector<int>> subset;

    int size() const { return int(subset ? subset->size() : all->size()); }
    const Record &operator[](int i) const
    {
        return (*all)[std::size_t(subset ? (*subset)[std::size_t(i)] : i)];
    }
};

// How an export ended, with the text the officer reads (Indonesian): the file and its number of
// data rows, that the list holds nothing to export, or why nothing was saved. Technical detail
// goes to the developer log.
struct Outcome {
    bool ok = false;
    QString message;
    // Nothing was saved because the list holds no records: a warning, not a failure.
    bool empty = false;
};

// Writes the workbook of t for records into the export folder of documentsDir ("KAWERO", created
// when missing), replacing a file of the same name. Safe to run on any thread.
//
// An empty list writes nothing and creates nothing: the workbook of an earlier export stays as it
// was, and the outcome is empty.
//
// A record without a regency code of at least four characters, or without the value of a required
// column, stops the export before anything is written or created. The workbook is written to a
// temporary file of its own in the export folder and renamed over the old file only once it is
// complete, so a failed or interrupted export leaves the old file as it was and two exports never
// share a file on their way.
template <class Record>
Outcome writeWorkbook(const Template<Record> &t, const Records<Record> &records, const QString &documentsDir);

// The width (in Excel's unit, the digit 0 of the default font) that shows text in full; see the
// rule in the definition.
double fittedWidth(const QString &text);

} // namespace kawero::workbooks
