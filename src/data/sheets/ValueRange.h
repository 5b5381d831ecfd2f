#pragma once

#include "data/records/RowTable.h"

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

} // namespace kawero
