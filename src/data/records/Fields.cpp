#include "data/records/Fields.h"

#include "data/NumberText.h"

namespace kawero::fields {

namespace {

const Json *find(const Json &map, std::string_view key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(std::string_view key, const char *expected, const Json &value)
{
    throw RecordError(std::string("field \"") + std::string(key) + "\": expected " + expected
                      + ", got " + value.type_name());
}

} // namespace

std::optional<QString> optionalText(const Json *value, std::string_view key)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "text or null", *value);
    return toQString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &map, std::string_view key)
{
    return optionalText(find(map, key), key);
}

QString text(const Json &map, std::string_view key)
{
    return optionalText(map, key).value_or(QString());
}

double number(const Json &map, std::string_view key)
{
    const Json *value = find(map, key);
    if (!value)
        throw RecordError(std::string("field \"") + std::string(key) + "\" is missing");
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

bool flag(const Json *value)
{
    return value && textForm(*value).toLower() == QLatin1String("true");
}

bool flag(const Json &map, std::string_view key)
{
    return flag(find(map, key));
}

QStringList nameList(const Json *value)
{
    if (!value || value->is_null() || (value->is_string() && value->get_ref<const std::string &>().empty()))
        return {};
    return textForm(*value).trimmed().split(QLatin1Char(','));
}

QStringList nameList(const Json &map, std::string_view key)
{
    return nameList(find(map, key));
}

Json toJson(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

void requireObject(const Json &map, const char *record)
{
    if (!map.is_object())
        throw RecordError(std::string(record) + ": expected a map, got " + map.type_name());
}

} // namespace kawero::fields
