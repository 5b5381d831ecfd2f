#include "data/records/Fields.h"

#include "data/NumberText.h"

#include <algorithm>

namespace kawero::fields {

namespace {

[[noreturn]] void wrongType(std::string_view key, const char *expected, const Json &value)
{
    throw RecordError(std::string("field \"") + std::string(key) + "\": expected " + expected
                      + ", got " + value.type_name());
}

[[noreturn]] void missing(std::string_view key)
{
    throw RecordError(std::string("field \"") + std::string(key) + "\" is missing");
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QStringList names(const QString &text)
{
    return text.trimmed().split(QLatin1Char(','));
}

} // namespace

const Json *find(const Json &map, std::string_view key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

std::optional<QString> optionalText(const Json *value, std::string_view key)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "text or null", *value);
    return toQString(value->get_ref<const std::string &>());
}

QString text(const Json *value, std::string_view key)
{
    return optionalText(value, key).value_or(QString());
}

double number(const Json *value, std::string_view key)
{
    if (!value)
        missing(key);
    if (!value->is_string())
        wrongType(key, "text", *value);
    return numbers::parseDecimal(value->get_ref<const std::string &>()).value_or(0.0);
}

QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_float:
        return numbers::shortest(value.get<double>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return toQString(value.dump());
    }
}

std::optional<QString> optionalText(std::optional<std::string_view> cell)
{
    if (!cell)
        return std::nullopt;
    return fromUtf8(*cell);
}

double number(std::optional<std::string_view> cell, std::string_view key)
{
    if (!cell)
        missing(key);
    return numbers::parseDecimal(*cell).value_or(0.0);
}

bool flag(std::optional<std::string_view> cell)
{
    if (!cell)
        return false;
    const bool ascii = std::all_of(cell->begin(), cell->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) // the rule is Unicode lower-casing; only plain text takes the quick way
        return fromUtf8(*cell).toLower() == QLatin1String("true");
    static constexpr std::string_view kTrue = "true";
    return cell->size() == kTrue.size()
        && std::equal(cell->begin(), cell->end(), kTrue.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

QStringList nameList(std::optional<std::string_view> cell)
{
    if (!cell || cell->empty())
        return {};
    return names(fromUtf8(*cell));
}

std::string numberText(const std::optional<double> &value)
{
    return value ? numbers::shortestWithPoint(*value).toStdString() : std::string("null");
}

void requireObject(const Json &map, const char *record)
{
    if (!map.is_object())
        throw RecordError(std::string(record) + ": expected a map, got " + map.type_name());
}

} // namespace kawero::fields
