#pragma once

#include "A1.h"
#include "Workbook.h"

#include <optional>

namespace sheetsemu {

// The table an append to the cells `searched` lands under. The tables of a sheet are its
// blocks of data: non-empty cells that touch (side by side or corner to corner) belong to one
// block, and blocks whose rectangles touch or overlap merge, so that each table is a rectangle
// bounded by empty rows and columns. Of the tables that share a cell with `searched`, the one
// that ends lowest (then the rightmost) is chosen; nullopt when it shares a cell with none.
std::optional<GridRect> appendTable(const Sheet &sheet, const GridRect &searched);

} // namespace sheetsemu
