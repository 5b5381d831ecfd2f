#pragma once

#include "data/records/RowTable.h"

#include <initializer_list>
#include <string>

namespace kawero::test {

// Lines of cell texts, header first, as a row table. Lines may be shorter or longer than the
// header: the table's builder decides what becomes of them.
inline RowTable rowTable(std::initializer_list<std::initializer_list<const char *>> lines)
{
    RowTable::Builder builder;
    bool header = true;
    for (const auto &line : lines) {
        if (!header)
            builder.startRow();
        header = false;
        for (const char *cell : line)
            builder.addCell(cell);
    }
    return builder.finish();
}

// A worksheet's rows (header first, each an array of cells) as the store keeps them: a text cell
// as its text, any other cell as its JSON text.
inline RowTable rowTable(const Json &lines)
{
    RowTable::Builder builder;
    bool header = true;
    for (const Json &line : lines) {
        if (!header)
            builder.startRow();
        header = false;
        for (const Json &cell : line)
            builder.addCell(cell.is_string() ? cell.get<std::string>() : cell.dump());
    }
    return builder.finish();
}

} // namespace kawero::test
