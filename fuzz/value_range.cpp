// The reader of the spreadsheet service's answer to a values read, on the app's path: the bytes
// arrive compressed and are inflated and read piece by piece. Any bytes either give rows (or
// none) or throw SheetsError, the same with small pieces (their size taken from the input) as with
// the app's. Rows that are read must be what a JSON tree of the same answer holds, and must
// survive the local store, also when read again beside rows held from before.

#include "Checks.h"
#include "support/Gzip.h"

#include "data/sheets/A1.h"
#include "data/sheets/AnswerBody.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/ValueRange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace kawero;

namespace {

// The rows a JSON tree of the answer gives, or none where the tree reader refuses the answer or
// a cell (the two readers need not refuse the same bytes; where both read, they must agree).
std::optional<std::optional<RowTable>> fromTree(std::string_view body)
{
    const Json tree = Json::parse(body, nullptr, false);
    if (tree.is_discarded() || !tree.is_object())
        return std::nullopt;
    const auto values = tree.find("values");
    if (values == tree.end() || !values->is_array())
        return std::nullopt;
    for (const Json &line : *values)
        if (!line.is_array())
            return std::nullopt;
    if (values->size() < 2)
        return std::optional<RowTable>();
    try {
        RowTable table = fuzz::tableOfTree((*values)[0], Json(values->begin() + 1, values->end()), a1::cellText);
        if (table.columnCount() == 0)
            table = RowTable();
        return std::optional<RowTable>(std::move(table));
    } catch (const SheetsError &) {
        return std::nullopt;
    }
}

// The rows, or the message of the error that refused them.
struct Read {
    std::optional<RowTable> rows;
    std::optional<std::string> refused;
};

Read read(const AnswerBody &answer, std::size_t pieceBytes)
{
    Read out;
    try {
        out.rows = rowsFromAnswer(answer, pieceBytes);
    } catch (const SheetsError &e) {
        out.refused = e.what();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    const QByteArray text(body.data(), qsizetype(body.size()));
    const AnswerBody answer{test::gzipped(text), true};
    const std::optional<QByteArray> inflated = gunzip(answer.bytes);
    fuzz::expect(inflated && *inflated == text,
                 "the inflater does not give back what was compressed");
    const Read small = read(answer, fuzz::pieceBytes(body));
    const Read whole = read(answer, AnswerPieces::kPieceBytes);
    fuzz::expect(small.refused == whole.refused, "the pieces' size changes whether or why the answer is refused");
    if (whole.refused)
        return 0;
    fuzz::expect(small.rows == whole.rows, "the pieces' size changes the rows");
    const std::optional<RowTable> &rows = whole.rows;
    if (const auto expected = fromTree(body)) {
        fuzz::expect(expected->has_value() == rows.has_value(), "the reader and a JSON tree disagree on rows or none");
        if (rows)
            fuzz::expect(**expected == *rows, "the reader and a JSON tree read other cells");
    }
    if (rows) {
        fuzz::checkKeys(*rows);
        fuzz::checkStoredForm(*rows);
        fuzz::checkSharing(*rows);
    }
    return 0;
}
