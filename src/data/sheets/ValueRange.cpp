#include "data/sheets/ValueRange.h"

#include "data/NumberText.h"
#include "data/OnDemand.h"
#include "data/sheets/SheetsError.h"


#include <charconv>

namespace kawero {

namespace od = simdjson::ondemand;

namespace {

[[noreturn]] void unexpected(const char *what)
{
    throw SheetsError(QStringLiteral("the spreadsheet service sent %1").arg(QLatin1String(what)));
}

void check(simdjson::error_code error)
{
    if (error)
        unexpected("an unreadable answer");
}

// Appends one cell's text to the row being built.
void addCell(RowTable::Builder &builder, od::value value, std::string &scratch)
{
    od::json_type type{};
    check(value.type().get(type));
    switch (type) {
    case od::json_type::string: {
        std::string_view text;
        check(value.get_string().get(text));
        builder.addCell(text);
        return;
    }
    case od::json_type::number: {
        // Whole numbers as they are; fractions, and whole numbers beyond 64 bits, as the double a
        // cell holds. (The reader's get_number() gives 0 for a fraction of many digits, so each
        // form is asked for by itself.)
        od::number_type kind{};
        check(value.get_number_type().get(kind));
        char buffer[32];
        std::to_chars_result written{};
        std::int64_t whole = 0;
        std::uint64_t large = 0;
        if (kind == od::number_type::signed_integer && !value.get_int64().get(whole)) {
            written = std::to_chars(buffer, buffer + sizeof buffer, whole);
        } else if (kind == od::number_type::unsigned_integer && !value.get_uint64().get(large)) {
            written = std::to_chars(buffer, buffer + sizeof buffer, large);
        } else {
            double real = 0;
            check(value.get_double().get(real));
            scratch = numbers::shortestUtf8(real);
            builder.addCell(scratch);
            return;
        }
        builder.addCell(std::string_view(buffer, std::size_t(written.ptr - buffer)));
        return;
    }
    case od::json_type::boolean: {
        bool flag = false;
        check(value.get_bool().get(flag));
        builder.addCell(flag ? "true" : "false");
        return;
    }
    case od::json_type::null: {
        bool isNull = false;
        check(value.is_null().get(isNull));
        if (!isNull)
            unexpected("an unreadable answer");
        builder.addCell({});
        return;
    }
    default:
        unexpected("a cell that is not a value");
    }
}

} // namespace

std::optional<RowTable> rowsFromValueRange(std::string_view body, std::size_t capacity)
{
    const ondemand::Input input(body, capacity);
    od::parser parser;
    od::document document;
    check(parser.iterate(input.view()).get(document));
    od::object top;
    if (document.get_object().get(top))
        unexpected("an unexpected range");

    RowTable::Builder builder;
    builder.reserve(body.size() / 2);
    int rows = 0;
    std::string scratch;
    bool sawValues = false;
    for (auto field : top) {
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (key != "values")
            continue; // "range", "majorDimension": skipped by the iteration
        od::value value;
        check(field.value().get(value));
        if (sawValues)
            unexpected("an unexpected range");
        sawValues = true;
        od::array lines;
        if (value.get_array().get(lines))
            unexpected("values that are not rows");
        for (auto line : lines) {
            od::array cells;
            if (line.get_array().get(cells))
                unexpected("values that are not rows");
            if (rows++ > 0)
                builder.startRow();
            for (auto cell : cells) {
                od::value v;
                check(cell.get(v));
                addCell(builder, v, scratch);
            }
        }
    }
    if (!ondemand::atEnd(document))
        unexpected("an unreadable answer");
    if (rows < 2)
        return std::nullopt;
    RowTable table = builder.finish();
    if (table.columnCount() == 0)
        return RowTable();
    return table;
}

} // namespace kawero
