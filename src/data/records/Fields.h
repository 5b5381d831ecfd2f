#pragma once

#include "data/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace kawero {

// A row or stored map that does not make a valid record. Building a list stops at the first one.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace fields {

// The value under key if present; null reads as absent; any other non-text value is an error.
std::optional<QString> optionalText(const Json &map, std::string_view key);
// The value under key if present and not null (it must be text), else "".
QString text(const Json &map, std::string_view key);
// A real number parsed from the text under key (surrounding blanks allowed); text that is no
// decimal number gives 0; a missing key or a value that is not text is an error.
double number(const Json &map, std::string_view key);
// True when the value's text form, lower-cased, is "true"; a missing key gives false.
bool flag(const Json &map, std::string_view key);
// "" (or no value) gives no names; otherwise the text form, trimmed, split at every ",".
QStringList nameList(const Json &map, std::string_view key);

// The same rules applied to a value already looked up (nullptr: the key is missing).
std::optional<QString> optionalText(const Json *value, std::string_view key);
bool flag(const Json *value);
QStringList nameList(const Json *value);

Json toJson(const std::optional<QString> &value);

// Checks that map is a JSON object; names the record in the error.
void requireObject(const Json &map, const char *record);

// The text form of a JSON scalar: text as is, numbers in their shortest form, booleans as
// "true"/"false", null as "null".
QString textForm(const Json &value);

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
