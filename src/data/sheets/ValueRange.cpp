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

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One cell's text; numbers are written into scratch.
std::string_view cellText(od::value value, std::string &scratch)
{
    od::json_type type{};
    check(value.type().get(type));
    switch (type) {
    case od::json_type::string: {
        // A text without an escape is read where it lies in the answer; only one with an escape is
        // unescaped, into the reader's string buffer (which, for most answers, is never touched).
        std::string_view token = value.raw_json_token();
        while (!token.empty() && isJsonSpace(token.back()))
            token.remove_suffix(1);
        if (token.size() >= 2 && token.back() == '"') {
            const std::string_view inner = token.substr(1, token.size() - 2);
            if (inner.find('\\') == std::string_view::npos)
                return inner;
        }
        std::string_view text;
        check(value.get_string().get(text));
        return text;
    }
    case od::json_type::number: {
        // Whole numbers as they are; fractions, and whole numbers beyond 64 bits, as the double a
        // cell holds. (The reader's get_number() gives 0 for a fraction of many digits, so each
        // form is asked for by itself.)
        od::number_type kind{};
        check(value.get_number_type().get(kind));
        std::int64_t whole = 0;
        std::uint64_t large = 0;
        scratch.resize(32);
        std::to_chars_result written{};
        if (kind == od::number_type::signed_integer && !value.get_int64().get(whole)) {
            written = std::to_chars(scratch.data(), scratch.data() + scratch.size(), whole);
        } else if (kind == od::number_type::unsigned_integer && !value.get_uint64().get(large)) {
            written = std::to_chars(scratch.data(), scratch.data() + scratch.size(), large);
        } else {
            double real = 0;
            check(value.get_double().get(real));
            scratch = numbers::shortestUtf8(real);
            return scratch;
        }
        return std::string_view(scratch.data(), std::size_t(written.ptr - scratch.data()));
    }
    case od::json_type::boolean: {
        bool flag = false;
        check(value.get_bool().get(flag));
        return flag ? "true" : "false";
    }
    case od::json_type::null: {
        bool isNull = false;
        check(value.is_null().get(isNull));
        if (!isNull)
            unexpected("an unreadable answer");
        return {};
    }
    default:
        unexpected("a cell that is not a value");
    }
}

// The lines of a ValueRange's "values": line() at each, then cell(text) for each of its cells.
template <class Line, class Cell>
void readLines(od::value values, std::string &scratch, Line line, Cell cell)
{
    od::array lines;
    if (values.get_array().get(lines))
        unexpected("values that are not rows");
    for (auto element : lines) {
        od::array cells;
        if (element.get_array().get(cells))
            unexpected("values that are not rows");
        line();
        for (auto c : cells) {
            od::value v;
            check(c.get(v));
            cell(cellText(v, scratch));
        }
    }
}

// The lines of one ValueRange object; members other than "values" are skipped.
template <class Line, class Cell>
void readRange(od::object range, std::string &scratch, Line line, Cell cell)
{
    bool sawValues = false;
    for (auto field : range) {
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (key != "values")
            continue; // "range", "majorDimension": skipped by the iteration
        od::value value;
        check(field.value().get(value));
        if (sawValues)
            unexpected("an unexpected range");
        sawValues = true;
        readLines(value, scratch, line, cell);
    }
}

} // namespace

namespace {

// The rows of a values answer, built up to the table's last step, or none when the range has fewer
// than two rows. The reader's index of the answer is gone when this returns.
std::optional<RowTable::Builder> readValueRange(std::string_view body, std::size_t capacity)
{
    const ondemand::Input input(body, capacity);
    od::parser parser;
    od::document document;
    check(parser.iterate(input.view()).get(document));
    od::object top;
    if (document.get_object().get(top))
        unexpected("an unexpected range");

    // A compact answer's text is longer than the table's: room that is never written costs no memory.
    RowTable::Builder builder;
    builder.reserve(body.size());
    int rows = 0;
    std::string scratch;
    readRange(
        top, scratch,
        [&] {
            if (rows++ > 0)
                builder.startRow();
        },
        [&](std::string_view text) { builder.addCell(text); });
    if (!ondemand::atEnd(document))
        unexpected("an unreadable answer");
    if (rows < 2)
        return std::nullopt;
    return builder;
}

std::optional<RowTable> finished(std::optional<RowTable::Builder> builder)
{
    if (!builder)
        return std::nullopt;
    RowTable table = builder->finish();
    if (table.columnCount() == 0)
        return RowTable();
    return table;
}

} // namespace

std::optional<RowTable> rowsFromValueRange(std::string_view body, std::size_t capacity)
{
    return finished(readValueRange(body, capacity));
}

std::optional<RowTable> rowsFromAnswer(QByteArray answer)
{
    std::optional<RowTable::Builder> builder =
        readValueRange(std::string_view(answer.constData(), std::size_t(answer.size())), std::size_t(answer.capacity()));
    // The answer goes before the table is finished (and its bytes trimmed to their size).
    answer = QByteArray();
    return finished(std::move(builder));
}

void readValueRanges(std::string_view body, std::size_t capacity, ValueRangesReader &reader)
{
    const ondemand::Input input(body, capacity);
    od::parser parser;
    od::document document;
    check(parser.iterate(input.view()).get(document));
    od::object top;
    if (document.get_object().get(top))
        unexpected("an unexpected answer to a batch read");
    std::string scratch;
    bool sawRanges = false;
    for (auto field : top) {
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (key != "valueRanges")
            continue; // "spreadsheetId"
        od::value value;
        check(field.value().get(value));
        od::array ranges;
        if (sawRanges || value.get_array().get(ranges))
            unexpected("an unexpected answer to a batch read");
        sawRanges = true;
        for (auto element : ranges) {
            od::object range;
            if (element.get_object().get(range))
                unexpected("an unexpected range");
            reader.range();
            readRange(
                range, scratch, [&] { reader.line(); }, [&](std::string_view text) { reader.cell(text); });
        }
    }
    if (!ondemand::atEnd(document))
        unexpected("an unreadable answer");
}

} // namespace kawero
