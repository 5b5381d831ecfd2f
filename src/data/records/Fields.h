#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

namespace kawero {

// A row or stored map that does not make a valid record. Building a list stops at the first one.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace fields {

// How a record reads the value under a key.
enum class Kind {
    OptionalText, // the text if the key is present (text or null), else absent
    Text,         // the text if present and not null, else ""
    Number,       // a decimal number from text (surrounding white space allowed), else 0; missing: error
    Flag,         // true when the text form, lower-cased, is "true"
    Names,        // "" gives no names; else the text form, trimmed, split at every ","
};

// One line of a record's mapping: the key, how it is read, and the member that holds it.
template <class Record>
struct Field {
    using Member = std::variant<std::optional<QString> Record::*, std::optional<double> Record::*>;
    std::string_view key;
    Kind kind;
    Member member;
};

// The rules applied to a value of a map (nullptr: the key is missing).
std::optional<QString> optionalText(const Json *value, std::string_view key);
QString text(const Json *value, std::string_view key);
double number(const Json *value, std::string_view key);

// The same rules applied to a cell of a row table (none: the header has no such key).
std::optional<QString> optionalText(std::optional<std::string_view> cell);
double number(std::optional<std::string_view> cell, std::string_view key);
bool flag(std::optional<std::string_view> cell);
QStringList nameList(std::optional<std::string_view> cell);

// The text form of a JSON scalar: text as is, numbers in their shortest form, booleans as
// "true"/"false", null as "null".
QString textForm(const Json &value);

// A number as stored: shortest text with a point for whole numbers, "null" when absent.
std::string numberText(const std::optional<double> &value);

// Checks that map is a JSON object; names the record in the error.
void requireObject(const Json &map, const char *record);
// The member under key, or nullptr.
const Json *find(const Json &map, std::string_view key);

// Builds a record from a map by its mapping.
template <class Record, std::size_t N>
Record fromMap(const Json &map, const std::array<Field<Record>, N> &mapping, const char *name)
{
    requireObject(map, name);
    Record record{};
    for (const Field<Record> &f : mapping) {
        const Json *value = find(map, f.key);
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::optional<double> Record::*>)
                    record.*member = number(value, f.key);
                else if (f.kind == Kind::Text)
                    record.*member = text(value, f.key);
                else
                    record.*member = optionalText(value, f.key);
            },
            f.member);
    }
    return record;
}

// The columns of table that a mapping reads, in the mapping's order (-1: no such header).
template <class Record, std::size_t N>
std::array<int, N> columnsOf(const RowTable &table, const std::array<Field<Record>, N> &mapping)
{
    std::array<int, N> columns{};
    for (std::size_t i = 0; i < N; ++i)
        columns[i] = table.column(mapping[i].key);
    return columns;
}

// Builds a record from row of table, whose columns were found once with columnsOf().
template <class Record, std::size_t N>
Record fromRow(const RowTable &table, int row, const std::array<int, N> &columns,
               const std::array<Field<Record>, N> &mapping)
{
    Record record{};
    for (std::size_t i = 0; i < N; ++i) {
        const Field<Record> &f = mapping[i];
        const std::optional<std::string_view> cell =
            columns[i] < 0 ? std::nullopt : std::optional<std::string_view>(table.cell(row, columns[i]));
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::optional<double> Record::*>)
                    record.*member = number(cell, f.key);
                else if (f.kind == Kind::Text)
                    record.*member = optionalText(cell).value_or(QString());
                else
                    record.*member = optionalText(cell);
            },
            f.member);
    }
    return record;
}

// Every row of table as a record; any failure fails the whole list.
template <class Record, std::size_t N>
std::vector<Record> fromRows(const RowTable &table, const std::array<Field<Record>, N> &mapping)
{
    const std::array<int, N> columns = columnsOf(table, mapping);
    std::vector<Record> out;
    out.reserve(std::size_t(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r)
        out.push_back(fromRow(table, r, columns, mapping));
    return out;
}

// The record as a map, keys in the mapping's order: texts as held (absent as null); numbers as
// their shortest text with a point for whole numbers (100 -> "100.0"), absent as the text "null".
template <class Record, std::size_t N>
Json toMap(const Record &record, const std::array<Field<Record>, N> &mapping)
{
    Json out = Json::object();
    for (const Field<Record> &f : mapping) {
        std::visit(
            [&](auto member) {
                const auto &held = record.*member;
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::optional<double> Record::*>)
                    out[std::string(f.key)] = numberText(held);
                else
                    out[std::string(f.key)] = held ? Json(held->toStdString()) : Json(nullptr);
            },
            f.member);
    }
    return out;
}

} // namespace fields

// Builds one record per element of list (each must be a map), in order; an empty list gives an
// empty list; any failure fails the whole list.
template <class Record>
std::vector<Record> recordsFromJsonList(const Json &list)
{
    if (!list.is_array())
        throw RecordError("expected a list of maps");
    std::vector<Record> out;
    out.reserve(list.size());
    for (const Json &item : list)
        out.push_back(Record::fromJson(item));
    return out;
}

template <class Record>
Json recordsToJsonList(const std::vector<Record> &records)
{
    Json out = Json::array();
    for (const Record &r : records)
        out.push_back(r.toJson());
    return out;
}

} // namespace kawero
