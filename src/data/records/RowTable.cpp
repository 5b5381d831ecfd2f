#include "data/records/RowTable.h"

#include "data/JsonText.h"
#include "data/OnDemand.h"


#include <limits>
#include <unordered_map>

namespace kawero {

namespace od = simdjson::ondemand;

int RowTable::column(std::string_view name) const
{
    for (int c = columns_ - 1; c >= 0; --c)
        if (header(c) == name)
            return c;
    return -1;
}

std::optional<std::string_view> RowTable::value(int row, std::string_view name) const
{
    const int c = column(name);
    if (c < 0)
        return std::nullopt;
    return cell(row, c);
}

void RowTable::indexKeys()
{
    keyColumns_.clear();
    for (int c = 0; c < columns_; ++c) {
        const std::string_view name = header(c);
        bool seen = false;
        for (const int k : keyColumns_)
            seen = seen || header(k) == name;
        if (!seen)
            keyColumns_.push_back(column(name));
    }
}

Json RowTable::rowToJson(int row) const
{
    Json map = Json::object();
    auto &members = map.get_ref<Json::object_t &>();
    members.reserve(keyColumns_.size());
    for (const int c : keyColumns_)
        members.emplace_back(std::string(header(c)), Json(std::string(cell(row, c))));
    return map;
}

Json RowTable::toJsonList() const
{
    Json list = Json::array();
    for (int r = 0; r < rows_; ++r)
        list.push_back(rowToJson(r));
    return list;
}

RowTable RowTable::select(const std::vector<int> &rows) const
{
    Builder builder;
    for (int c = 0; c < columns_; ++c)
        builder.addCell(header(c));
    for (const int r : rows) {
        builder.startRow();
        for (int c = 0; c < columns_; ++c)
            builder.addCell(cell(r, c));
    }
    return builder.finish();
}

std::string RowTable::serialize() const
{
    std::string out;
    out.reserve(text_.size() + ends_.size() * 3 + 32);
    out += "{\"header\":[";
    for (int c = 0; c < columns_; ++c) {
        if (c)
            out += ',';
        jsontext::appendString(out, header(c));
    }
    out += "],\"rows\":[";
    for (int r = 0; r < rows_; ++r) {
        if (r)
            out += ',';
        int used = columns_;
        while (used > 0 && cell(r, used - 1).empty())
            --used;
        out += '[';
        for (int c = 0; c < used; ++c) {
            if (c)
                out += ',';
            jsontext::appendString(out, cell(r, c));
        }
        out += ']';
    }
    out += "]}";
    return out;
}

namespace {

[[noreturn]] void fail(const char *what)
{
    throw RowTableError(what);
}

void check(simdjson::error_code error)
{
    if (error)
        throw RowTableError(simdjson::error_message(error));
}

std::string_view stringOf(od::value value, const char *what)
{
    std::string_view text;
    if (value.get_string().get(text))
        fail(what);
    return text;
}

// {"header":[texts],"rows":[[texts],...]}
RowTable parseCompact(od::object top, std::size_t textBytes)
{
    RowTable::Builder builder;
    builder.reserve(textBytes, 0);
    bool sawHeader = false;
    bool sawRows = false;
    for (auto field : top) {
        std::string_view key;
        check(field.unescaped_key().get(key));
        od::value value;
        check(field.value().get(value));
        if (key == "header" && !sawHeader && !sawRows) {
            od::array header;
            if (value.get_array().get(header))
                fail("the header of stored rows is not a list");
            for (auto cell : header) {
                od::value v;
                check(cell.get(v));
                builder.addCell(stringOf(v, "a header cell of stored rows is not text"));
            }
            sawHeader = true;
        } else if (key == "rows" && sawHeader && !sawRows) {
            od::array rows;
            if (value.get_array().get(rows))
                fail("the rows of stored rows are not a list");
            for (auto row : rows) {
                od::array cells;
                check(row.get_array().get(cells));
                builder.startRow();
                for (auto cell : cells) {
                    od::value v;
                    check(cell.get(v));
                    builder.addCell(stringOf(v, "a cell of stored rows is not text"));
                }
            }
            sawRows = true;
        } else {
            fail("stored rows carry an unexpected member");
        }
    }
    if (!sawHeader || !sawRows)
        fail("stored rows lack their header or rows");
    return builder.finish();
}

// The older form: [{"header text":"cell text",...},...], every map with the same keys.
RowTable parseMaps(od::array list, std::size_t textBytes)
{
    RowTable::Builder builder;
    builder.reserve(textBytes / 2, 0);
    std::unordered_map<std::string, int> columnOf;
    std::vector<std::string> cells;
    std::vector<bool> filled;
    bool first = true;
    for (auto element : list) {
        od::object map;
        if (element.get_object().get(map))
            fail("an element of stored rows is not a map");
        if (first) {
            for (auto field : map) {
                std::string_view key;
                check(field.unescaped_key().get(key));
                od::value v;
                check(field.value().get(v));
                const std::string_view text = stringOf(v, "a cell of stored rows is not text");
                if (!columnOf.emplace(std::string(key), int(cells.size())).second)
                    fail("a map of stored rows repeats a key");
                builder.addCell(key);
                cells.emplace_back(text);
            }
            filled.assign(cells.size(), false);
            first = false;
        } else {
            std::fill(filled.begin(), filled.end(), false);
            std::size_t count = 0;
            for (auto field : map) {
                std::string_view key;
                check(field.unescaped_key().get(key));
                const auto found = columnOf.find(std::string(key));
                if (found == columnOf.end() || filled[std::size_t(found->second)])
                    fail("the maps of stored rows differ in their keys");
                od::value v;
                check(field.value().get(v));
                cells[std::size_t(found->second)] = stringOf(v, "a cell of stored rows is not text");
                filled[std::size_t(found->second)] = true;
                ++count;
            }
            if (count != cells.size())
                fail("the maps of stored rows differ in their keys");
        }
        builder.startRow();
        for (const std::string &text : cells)
            builder.addCell(text);
    }
    return builder.finish();
}

} // namespace

RowTable RowTable::parseStored(const std::string &bytes)
{
    const ondemand::Input input(bytes);
    od::parser parser;
    od::document document;
    check(parser.iterate(input.view()).get(document));
    od::json_type type{};
    check(document.type().get(type));
    RowTable table;
    if (type == od::json_type::object) {
        od::object top;
        check(document.get_object().get(top));
        table = parseCompact(top, bytes.size());
    } else if (type == od::json_type::array) {
        od::array list;
        check(document.get_array().get(list));
        table = parseMaps(list, bytes.size());
    } else {
        fail("stored rows are neither a table nor a list of maps");
    }
    if (!ondemand::atEnd(document))
        fail("stored rows are followed by more text");
    return table;
}

RowTable RowTable::fromJsonList(const Json &list)
{
    if (!list.is_array())
        fail("rows must be a list of maps");
    Builder builder;
    if (list.empty())
        return builder.finish();
    const Json &first = list.front();
    if (!first.is_object())
        fail("an element of the rows is not a map");
    for (auto it = first.begin(); it != first.end(); ++it)
        builder.addCell(it.key());
    for (const Json &row : list) {
        if (!row.is_object() || row.size() != first.size())
            fail("the maps of the rows differ in their keys");
        builder.startRow();
        for (auto it = first.begin(); it != first.end(); ++it) {
            const auto value = row.find(it.key());
            if (value == row.end())
                fail("the maps of the rows differ in their keys");
            if (!value->is_string())
                fail("a cell of the rows is not text");
            builder.addCell(value->get_ref<const std::string &>());
        }
    }
    return builder.finish();
}

std::size_t RowTable::bytesUsed() const
{
    return sizeof(*this) + text_.capacity() + ends_.capacity() * sizeof(std::uint32_t)
        + keyColumns_.capacity() * sizeof(int);
}

bool RowTable::operator==(const RowTable &other) const
{
    return columns_ == other.columns_ && rows_ == other.rows_ && text_ == other.text_ && ends_ == other.ends_;
}

RowTable::Builder::Builder() = default;

void RowTable::Builder::addCell(std::string_view text)
{
    if (!open_)
        fail("a finished row table takes no more cells");
    if (!inHeader_ && inRow_ >= columns_)
        return; // right of the header: dropped
    if (text_.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        fail("rows too large for one table");
    text_.append(text);
    ends_.push_back(std::uint32_t(text_.size()));
    ++inRow_;
}

void RowTable::Builder::endLine()
{
    if (inHeader_) {
        columns_ = inRow_;
        inHeader_ = false;
        return;
    }
    for (; inRow_ < columns_; ++inRow_)
        ends_.push_back(std::uint32_t(text_.size()));
}

void RowTable::Builder::startRow()
{
    if (!open_)
        fail("a finished row table takes no more rows");
    endLine();
    ++rows_;
    inRow_ = 0;
}

void RowTable::Builder::reserve(std::size_t textBytes, std::size_t cells)
{
    text_.reserve(textBytes);
    ends_.reserve(cells);
}

RowTable RowTable::Builder::finish()
{
    if (!open_)
        fail("a row table is finished once");
    endLine();
    open_ = false;
    // Growth by doubling may leave much unused room; a regency's rows keep only what they need.
    if (text_.capacity() > text_.size() + text_.size() / 4)
        text_.shrink_to_fit();
    if (ends_.capacity() > ends_.size() + ends_.size() / 4)
        ends_.shrink_to_fit();
    RowTable table;
    table.text_ = std::move(text_);
    table.ends_ = std::move(ends_);
    table.columns_ = columns_;
    table.rows_ = rows_;
    table.indexKeys();
    return table;
}

} // namespace kawero
