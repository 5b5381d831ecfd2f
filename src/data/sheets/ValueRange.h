#pragma once

#include "data/records/RowTable.h"

#include <optional>
#include <string_view>

namespace kawero {

// Reads the service's answer to a values read (a ValueRange: {"range", "majorDimension",
// "values": [[cell, ...], ...]}) straight into a row table, without building a JSON tree.
// Row 1 is the header. Cells become texts: texts as they are, numbers in their shortest decimal
// form (whole numbers without a point), booleans "true"/"false", empty cells "".
// None when the range has fewer than two rows; an empty table when its first row is empty.
// Throws SheetsError for an answer that is not such a document.
std::optional<RowTable> rowsFromValueRange(std::string_view body);

} // namespace kawero
