#include "data/records/RowTable.h"

#include "data/OnDemand.h"

#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace kawero {

namespace od = simdjson::ondemand;

namespace {

// The stored form starts with this tag (a NUL first, so it is never taken for JSON or text),
// then the number of columns and of rows as four bytes each, least significant first.
constexpr char kTag[8] = {'\0', 'K', 'W', 'R', 'O', 'W', 'S', '\1'};
constexpr std::size_t kCountsEnd = sizeof kTag + 8;

// Buffers of older tables one table refers to at most: a list read again every day shares the
// rows that did not change with one or two earlier reads, never with a long chain of them.
constexpr std::size_t kMaxShared = 3;

[[noreturn]] void fail(const char *what)
{
    throw RowTableError(what);
}

void check(simdjson::error_code error)
{
    if (error)
        throw RowTableError(simdjson::error_message(error));
}

void putLength(std::string &out, std::size_t length)
{
    while (length >= 0x80) {
        out += char((length & 0x7F) | 0x80);
        length >>= 7;
    }
    out += char(length);
}

// Reads a length written by putLength at pos; false when the bytes end first or it is too long.
bool takeLength(const std::string &bytes, std::size_t &pos, std::uint32_t &length)
{
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (pos >= bytes.size())
            return false;
        const auto byte = static_cast<unsigned char>(bytes[pos++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            if (value > std::numeric_limits<std::uint32_t>::max())
                return false;
            length = std::uint32_t(value);
            return true;
        }
    }
    return false;
}

void putCount(std::string &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

std::uint32_t countAt(const std::string &bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + std::size_t(i)])) << (8 * i);
    return value;
}

std::string_view stringOf(od::value value, const char *what)
{
    std::string_view text;
    if (value.get_string().get(text))
        fail(what);
    return text;
}

// The older form: [{"header text":"cell text",...},...], every map with the same keys.
RowTable parseMaps(const std::string &json)
{
    const ondemand::Input input(json);
    od::parser parser;
    od::document document;
    check(parser.iterate(input.view()).get(document));
    od::array list;
    if (document.get_array().get(list))
        fail("stored rows are neither a table nor a list of maps");

    RowTable::Builder builder;
    builder.reserve(json.size() / 2);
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
    if (!ondemand::atEnd(document))
        fail("stored rows are followed by more text");
    return builder.finish();
}

} // namespace

RowTable::RowTable()
{
    // Every empty table shares the bytes of one.
    static const RowTable none = Builder().finish();
    *this = none;
}

const std::string &RowTable::bufferOf(std::size_t line) const
{
    const std::uint8_t source = sourceOf(line);
    return source == 0 ? *bytes_ : *shared_[source - 1];
}

std::string_view RowTable::lineBytes(std::size_t line) const
{
    const std::string &bytes = bufferOf(line);
    const std::size_t start = lineStarts_[line];
    std::size_t end = bytes.size();
    if (compact()) {
        if (line + 1 < lineStarts_.size())
            end = lineStarts_[line + 1];
    } else { // the next line may lie elsewhere: walk this one
        end = start;
        for (int c = 0; c < columns_; ++c) {
            std::uint32_t length = 0;
            takeLength(bytes, end, length);
            end += length;
        }
    }
    return std::string_view(bytes).substr(start, end - start);
}

const SharedBytes &RowTable::bytes() const
{
    if (!compact())
        fail("a table sharing rows of others has no stored form of its own");
    return bytes_;
}

std::vector<std::string_view> RowTable::storedPieces() const
{
    std::vector<std::string_view> pieces;
    const std::string_view header = lineBytes(0);
    pieces.push_back(std::string_view(*bytes_).substr(0, lineStarts_[0] + header.size()));
    for (std::size_t line = 1; line < lineStarts_.size(); ++line) {
        const std::string_view row = lineBytes(line);
        std::string_view &last = pieces.back();
        if (last.data() + last.size() == row.data())
            last = std::string_view(last.data(), last.size() + row.size()); // follows in the same buffer
        else
            pieces.push_back(row);
    }
    return pieces;
}

std::size_t RowTable::sizeOf(const std::vector<std::string_view> &pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    return size;
}

std::size_t RowTable::storedSize() const
{
    return compact() ? bytes_->size() : sizeOf(storedPieces());
}

std::size_t RowTable::bytesHeld() const
{
    std::size_t size = bytes_->size();
    for (const SharedBytes &buffer : shared_)
        size += buffer->size();
    return size;
}

std::string RowTable::serialize() const
{
    if (compact())
        return *bytes_;
    const std::vector<std::string_view> pieces = storedPieces();
    std::string out;
    out.reserve(sizeOf(pieces));
    for (const std::string_view piece : pieces)
        out.append(piece);
    return out;
}

std::string_view RowTable::cellOf(int line, int column) const
{
    const std::string &bytes = bufferOf(std::size_t(line));
    std::size_t pos = lineStarts_[std::size_t(line)];
    std::uint32_t length = 0;
    for (int c = 0; c < column; ++c) {
        takeLength(bytes, pos, length);
        pos += length;
    }
    takeLength(bytes, pos, length);
    return std::string_view(bytes).substr(pos, length);
}

void RowTable::cells(int row, std::vector<std::string_view> &out) const
{
    const std::string &bytes = bufferOf(std::size_t(row + 1));
    std::size_t pos = lineStarts_[std::size_t(row + 1)];
    out.resize(std::size_t(columns_));
    for (int c = 0; c < columns_; ++c) {
        std::uint32_t length = 0;
        takeLength(bytes, pos, length);
        out[std::size_t(c)] = std::string_view(bytes).substr(pos, length);
        pos += length;
    }
}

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
    std::unordered_map<std::string_view, int> last;
    for (int c = 0; c < columns_; ++c)
        last[header(c)] = c;
    for (int c = 0; c < columns_; ++c) {
        const auto it = last.find(header(c));
        if (it->second >= 0) {
            keyColumns_.push_back(it->second);
            it->second = -1; // taken at its first place
        }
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
    // Each row is its cells' bytes end to end: copied whole.
    const std::size_t headEnd = lineStarts_[0] + lineBytes(0).size(); // tag, counts and header
    std::size_t size = headEnd;
    for (const int r : rows)
        size += lineBytes(std::size_t(r) + 1).size();
    if (size > std::numeric_limits<std::uint32_t>::max())
        fail("rows too large for one table");

    std::string bytes;
    bytes.reserve(size);
    bytes.append(*bytes_, 0, headEnd);
    RowTable table{Private{}};
    table.lineStarts_.reserve(rows.size() + 1);
    table.lineStarts_.push_back(lineStarts_[0]);
    for (const int r : rows) {
        table.lineStarts_.push_back(std::uint32_t(bytes.size()));
        bytes.append(lineBytes(std::size_t(r) + 1));
    }
    putCount(bytes, sizeof kTag + 4, std::uint32_t(rows.size()));
    table.bytes_ = std::make_shared<const std::string>(std::move(bytes));
    table.columns_ = columns_;
    table.rows_ = int(rows.size());
    table.keyColumns_ = keyColumns_;
    return table;
}

RowTable RowTable::parseStored(SharedBytes shared)
{
    if (!shared)
        fail("no stored rows");
    const std::string &bytes = *shared;
    if (bytes.size() < sizeof kTag || std::memcmp(bytes.data(), kTag, sizeof kTag) != 0)
        return parseMaps(bytes);
    if (bytes.size() < kCountsEnd)
        fail("stored rows end in their counts");

    RowTable table{Private{}};
    table.columns_ = int(std::min<std::uint32_t>(countAt(bytes, sizeof kTag), std::numeric_limits<int>::max()));
    table.rows_ = int(std::min<std::uint32_t>(countAt(bytes, sizeof kTag + 4), std::numeric_limits<int>::max() - 1));
    const std::uint64_t lines = std::uint64_t(table.rows_) + 1;
    // Every cell takes at least a byte: counts the bytes cannot hold are refused before anything
    // is made for them.
    if ((table.columns_ == 0 && table.rows_ != 0) || lines * std::uint64_t(table.columns_) > bytes.size() - kCountsEnd)
        fail("stored rows count more cells than they hold");
    table.lineStarts_.reserve(std::size_t(lines));
    // The cells' texts are checked as UTF-8 in stretches: a length of one byte is ASCII, so a
    // stretch of cells and such lengths is valid exactly when each text is; only a length written
    // in several bytes (a text of 128 bytes or more) ends a stretch.
    std::size_t pos = kCountsEnd;
    std::size_t stretch = pos;
    const auto checkStretch = [&](std::size_t end) {
        if (!simdjson::validate_utf8(bytes.data() + stretch, end - stretch))
            fail("a cell of stored rows is not UTF-8 text");
    };
    for (std::uint64_t line = 0; line < lines; ++line) {
        table.lineStarts_.push_back(std::uint32_t(pos));
        for (int c = 0; c < table.columns_; ++c) {
            const std::size_t lengthAt = pos;
            std::uint32_t length = 0;
            if (!takeLength(bytes, pos, length) || length > bytes.size() - pos)
                fail("a cell of stored rows runs past their end");
            if (pos - lengthAt > 1) {
                checkStretch(lengthAt);
                stretch = pos;
            }
            pos += length;
        }
    }
    checkStretch(pos);
    if (pos != bytes.size())
        fail("stored rows are followed by more bytes");
    table.bytes_ = std::move(shared);
    table.indexKeys();
    return table;
}

RowTable RowTable::parseStored(const std::string &bytes)
{
    return parseStored(std::make_shared<const std::string>(bytes));
}

std::optional<RowTable> RowTable::storedHeader(const std::string &bytes)
{
    if (bytes.size() < kCountsEnd || std::memcmp(bytes.data(), kTag, sizeof kTag) != 0)
        return std::nullopt;
    const std::uint32_t columns = countAt(bytes, sizeof kTag);
    std::size_t pos = kCountsEnd;
    for (std::uint32_t c = 0; c < columns; ++c) {
        std::uint32_t length = 0;
        if (!takeLength(bytes, pos, length) || length > bytes.size() - pos)
            return std::nullopt;
        pos += length;
    }
    std::string header = bytes.substr(0, pos);
    putCount(header, sizeof kTag + 4, 0);
    try {
        return parseStored(std::make_shared<const std::string>(std::move(header)));
    } catch (const RowTableError &) {
        return std::nullopt;
    }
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

bool RowTable::operator==(const RowTable &other) const
{
    if (columns_ != other.columns_ || rows_ != other.rows_)
        return false;
    for (int line = 0; line <= rows_; ++line)
        for (int c = 0; c < columns_; ++c)
            if (cellOf(line, c) != other.cellOf(line, c))
                return false;
    return true;
}

// The rows of a held table, found by their bytes.
struct RowTable::Builder::Sharing {
    std::shared_ptr<const RowTable> held;
    struct Slot {
        std::uint32_t line = 0; // a row's line in held; 0: empty
        std::uint32_t hash = 0;
    };
    std::vector<Slot> table; // open addressing, made at the first row
    std::vector<std::uint8_t> mapped; // per buffer of held (as sourceOf): its number here, 0 none yet
    std::vector<SharedBytes> buffers; // the table's shared_
    std::vector<std::size_t> referenced; // bytes of rows found in each of them
    std::vector<std::uint8_t> sources; // the table's lineSources_
};

void RowTable::Builder::shareRowsOf(std::shared_ptr<const RowTable> held)
{
    if (rows_ > 0)
        fail("rows are shared from the first row on");
    if (!held || held->empty()) {
        sharing_.reset();
        return;
    }
    sharing_ = std::make_unique<Sharing>();
    sharing_->held = std::move(held);
    sharing_->mapped.assign(sharing_->held->shared_.size() + 1, 0);
    sharing_->sources.assign(lineStarts_.size(), 0);
}

void RowTable::Builder::shareRow()
{
    Sharing &s = *sharing_;
    const RowTable &held = *s.held;
    if (held.columns_ != columns_) { // rows of another shape: nothing to share
        sharing_.reset();
        return;
    }
    const std::hash<std::string_view> hashOf;
    if (s.table.empty()) {
        std::size_t size = 1;
        while (size < 2 * std::size_t(held.rows_))
            size *= 2;
        s.table.resize(size);
        for (std::size_t line = 1; line <= std::size_t(held.rows_); ++line) {
            const auto hash = std::uint32_t(hashOf(held.lineBytes(line)));
            std::size_t i = hash & (size - 1);
            while (s.table[i].line != 0)
                i = (i + 1) & (size - 1);
            s.table[i] = {std::uint32_t(line), hash};
        }
    }
    const std::size_t start = lineStarts_.back();
    const std::string_view row = std::string_view(bytes_).substr(start);
    const auto hash = std::uint32_t(hashOf(row));
    const std::size_t mask = s.table.size() - 1;
    for (std::size_t i = hash & mask; s.table[i].line != 0; i = (i + 1) & mask) {
        const std::size_t line = s.table[i].line;
        if (s.table[i].hash != hash || held.lineBytes(line) != row)
            continue;
        const std::uint8_t from = held.sourceOf(line);
        std::uint8_t &source = s.mapped[from];
        if (source == 0) {
            if (s.buffers.size() == kMaxShared)
                return; // written as read
            s.buffers.push_back(from == 0 ? held.bytes_ : held.shared_[from - 1]);
            s.referenced.push_back(0);
            source = std::uint8_t(s.buffers.size());
        }
        s.referenced[source - 1] += row.size();
        s.sources.back() = source;
        lineStarts_.back() = held.lineStarts_[line];
        bytes_.resize(start);
        return;
    }
}

RowTable::Builder::~Builder() = default;
RowTable::Builder::Builder(Builder &&) noexcept = default;
RowTable::Builder &RowTable::Builder::operator=(Builder &&) noexcept = default;

RowTable::Builder::Builder()
{
    bytes_.assign(kTag, sizeof kTag);
    bytes_.append(8, '\0');
    lineStarts_.push_back(std::uint32_t(bytes_.size()));
}

void RowTable::Builder::reserve(std::size_t textBytes)
{
    bytes_.reserve(kCountsEnd + textBytes);
    sized_ = true;
}

void RowTable::Builder::addCell(std::string_view text)
{
    if (!open_)
        fail("a finished row table takes no more cells");
    if (!inHeader_ && inRow_ >= columns_)
        return; // right of the header: dropped
    putLength(bytes_, text.size());
    bytes_.append(text);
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
        bytes_ += '\0'; // an empty cell
    if (sharing_ && rows_ > 0)
        shareRow();
}

void RowTable::Builder::startRow()
{
    if (!open_)
        fail("a finished row table takes no more rows");
    endLine();
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max())
        fail("rows too large for one table");
    lineStarts_.push_back(std::uint32_t(bytes_.size()));
    if (sharing_)
        sharing_->sources.push_back(0);
    ++rows_;
    inRow_ = 0;
}

RowTable RowTable::Builder::finish()
{
    if (!open_)
        fail("a row table is finished once");
    endLine();
    open_ = false;
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max())
        fail("rows too large for one table");
    if (columns_ == 0) { // no header: no rows either
        rows_ = 0;
        lineStarts_.resize(1);
        sharing_.reset();
    }
    putCount(bytes_, sizeof kTag, std::uint32_t(columns_));
    putCount(bytes_, sizeof kTag + 4, std::uint32_t(rows_));
    // Growth by doubling may leave much unused room; a regency's rows keep only what they need.
    // Room reserved for a known size is kept unless most of it went unused: trimming copies the
    // bytes, holding a regency's rows twice for a moment, for room that was never written.
    const std::size_t room = bytes_.capacity() - bytes_.size();
    if (room > (sized_ ? bytes_.size() : bytes_.size() / 8))
        bytes_.shrink_to_fit();
    RowTable table(Private{});
    table.bytes_ = std::make_shared<const std::string>(std::move(bytes_));
    table.lineStarts_ = std::move(lineStarts_);
    table.lineStarts_.shrink_to_fit();
    table.columns_ = columns_;
    table.rows_ = rows_;
    table.indexKeys();
    const std::unique_ptr<Sharing> sharing = std::exchange(sharing_, nullptr);
    if (!sharing || sharing->buffers.empty())
        return table;
    table.shared_ = std::move(sharing->buffers);
    table.lineSources_ = std::move(sharing->sources);
    // Older bytes kept mostly for rows this table does not hold would cost more than its rows.
    for (std::size_t i = 0; i < table.shared_.size(); ++i) {
        if (2 * sharing->referenced[i] < table.shared_[i]->size()) {
            std::vector<int> every(std::size_t(table.rows_));
            std::iota(every.begin(), every.end(), 0);
            return table.select(every);
        }
    }
    return table;
}

} // namespace kawero
