#pragma once

// What every row table read from outside bytes must satisfy, and the bytes the readers take. A
// failed check aborts, so that libFuzzer keeps the input that caused it.

#include "data/Json.h"
#include "data/records/RowTable.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kawero::fuzz {

[[noreturn]] inline void fault(const char *what, const char *detail = "")
{
    std::fprintf(stderr, "fault: %s %s\n", what, detail);
    std::abort();
}

inline void expect(bool ok, const char *what)
{
    if (!ok)
        fault(what);
}

// The table survives the local store: its stored form reads back as the same table.
inline void checkStoredForm(const RowTable &table)
{
    const std::string stored = table.serialize();
    RowTable back;
    try {
        back = RowTable::parseStored(stored);
    } catch (const RowTableError &e) {
        fault("the stored form of a table does not read back:", e.what());
    }
    expect(back == table, "the stored form reads back as another table");
}

// The table's rows read again while other rows are held (its own rows backwards, every third left
// out: rows found anywhere, and rows missed) share the held bytes where equal, and read, select
// and store exactly as the table itself.
inline void checkSharing(const RowTable &table)
{
    std::vector<int> some;
    for (int r = table.rowCount() - 1; r >= 0; --r)
        if (r % 3 != 1)
            some.push_back(r);
    const auto held = std::make_shared<const RowTable>(table.select(some));
    RowTable::Builder builder;
    builder.shareRowsOf(held);
    for (int c = 0; c < table.columnCount(); ++c)
        builder.addCell(table.header(c));
    std::vector<std::string_view> cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        builder.startRow();
        table.cells(r, cells);
        for (const std::string_view cell : cells)
            builder.addCell(cell);
    }
    const RowTable again = builder.finish();
    expect(again == table, "rows read again beside held rows read otherwise");
    expect(again.serialize() == table.serialize(), "rows read again beside held rows store otherwise");
    expect(again.bytesHeld() <= 2 * again.storedSize(), "shared rows keep too much of the held bytes");
    expect(again.select(some).serialize() == held->serialize(), "shared rows select otherwise");
    checkStoredForm(again);
}

// Every key of a row's map names the column it reads from, and every row has its map's keys.
inline void checkKeys(const RowTable &table)
{
    for (const int c : table.keyColumns())
        expect(table.column(table.header(c)) == c, "a key reads from another column than its own");
    for (int r = 0; r < table.rowCount(); ++r)
        expect(table.rowToJson(r).size() == table.keyColumns().size(), "a row's map lacks a key");
}

// The table a JSON tree describes: header, then rows of cells, each cell's text given by textOf
// (which throws for a cell it cannot take). The reference the streaming readers are held to.
template <typename TextOf>
RowTable tableOfTree(const Json &header, const Json &rows, TextOf textOf)
{
    RowTable::Builder builder;
    for (const Json &cell : header)
        builder.addCell(textOf(cell));
    for (const Json &row : rows) {
        builder.startRow();
        for (const Json &cell : row)
            builder.addCell(textOf(cell));
    }
    return builder.finish();
}

// The size of the pieces an input is read in, taken from the input so that the fuzzer moves
// their ends through every token: 1 to 16 bytes.
inline std::size_t pieceBytes(std::string_view body)
{
    return 1 + body.size() % 16;
}

} // namespace kawero::fuzz
