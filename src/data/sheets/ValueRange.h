#pragma once

#include "data/records/RowTable.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string_view>

namespace kawero {

// Reads the service's answer to a values read (a ValueRange: {"range", "majorDimension",
// "values": [[cell, ...], ...]}) straight into a row table, without building a JSON tree.
// Row 1 is the header. Cells become texts: texts as they are, numbers in their shortest decimal
// form (whole numbers without a point), booleans "true"/"false", empty cells "".
// None when the range has fewer than two rows; an empty table when its first row is empty.
// Throws SheetsError for an answer that is not such a document. capacity: how many bytes from the
// start of body's buffer may be read; with room past the text the answer is read in place,
// otherwise from a padded copy.
std::optional<RowTable> rowsFromValueRange(std::string_view body, std::size_t capacity = 0);

// rowsFromValueRange of an answer as it arrived (inflated into a buffer with room past its end:
// read in place). The answer is let go as soon as its rows are read, before the table is finished.
std::optional<RowTable> rowsFromAnswer(QByteArray answer);

// Receives the lines of a values:batchGet answer ({"spreadsheetId", "valueRanges": [ValueRange,
// ...]}) in order: range() at each ValueRange, line() at each line of its values (a row, or a
// column when the read was by columns), cell() for each cell of that line as its text (as in
// rowsFromValueRange; the text lives until the next call).
class ValueRangesReader {
public:
    virtual ~ValueRangesReader() = default;
    virtual void range() = 0;
    virtual void line() = 0;
    virtual void cell(std::string_view text) = 0;
};

// Reads a values:batchGet answer into reader. Throws SheetsError for an answer that is not such a
// document. capacity as for rowsFromValueRange.
void readValueRanges(std::string_view body, std::size_t capacity, ValueRangesReader &reader);

} // namespace kawero
