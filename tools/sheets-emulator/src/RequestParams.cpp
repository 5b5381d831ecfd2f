#include "RequestParams.h"

#include "ApiError.h"

#include <QStringList>

#include <algorithm>

namespace sheetsemu {
namespace {

[[noreturn]] void invalidEnum(const char *field, const char *type, const QString &value)
{
    badRequest(QStringLiteral("Invalid value at '%1' (type.googleapis.com/google.apps.sheets.v4.%2), \"%3\"")
                   .arg(QLatin1String(field), QLatin1String(type), value));
}

// The enum's index among `names`, or -1 when absent; a 400 when it is none of them.
int enumIndex(const QString &value, const QStringList &names, const char *field, const char *type)
{
    if (value.isEmpty())
        return -1;
    const qsizetype index = names.indexOf(value);
    if (index < 0)
        invalidEnum(field, type, value);
    return int(index);
}

} // namespace

Dimension dimensionParam(const QString &value, const char *field)
{
    const int index = enumIndex(value, {QStringLiteral("DIMENSION_UNSPECIFIED"), QStringLiteral("ROWS"),
                                        QStringLiteral("COLUMNS")},
                                field, "Dimension");
    return index == 2 ? Dimension::Columns : Dimension::Rows;
}

ValueRender renderParam(const QString &value)
{
    const int index = enumIndex(value, {QStringLiteral("FORMATTED_VALUE"), QStringLiteral("UNFORMATTED_VALUE"),
                                        QStringLiteral("FORMULA")},
                                "value_render_option", "ValueRenderOption");
    return index == 1 ? ValueRender::Unformatted : index == 2 ? ValueRender::Formula : ValueRender::Formatted;
}

void checkDateTimeRenderParam(const QString &value)
{
    enumIndex(value, {QStringLiteral("SERIAL_NUMBER"), QStringLiteral("FORMATTED_STRING")},
              "date_time_render_option", "DateTimeRenderOption");
}

ValueInput inputParam(const QString &value, bool present, const char *field)
{
    const int index = enumIndex(value, {QStringLiteral("INPUT_VALUE_OPTION_UNSPECIFIED"), QStringLiteral("RAW"),
                                        QStringLiteral("USER_ENTERED")},
                                field, "ValueInputOption");
    if (!present || index <= 0)
        badRequest(QStringLiteral("'valueInputOption' is required but not specified"));
    return index == 1 ? ValueInput::Raw : ValueInput::UserEntered;
}

InsertData insertDataParam(const QString &value)
{
    const int index = enumIndex(value, {QStringLiteral("OVERWRITE"), QStringLiteral("INSERT_ROWS")},
                                "insert_data_option", "InsertDataOption");
    return index == 1 ? InsertData::InsertRows : InsertData::Overwrite;
}

QString dimensionName(Dimension dimension)
{
    return dimension == Dimension::Columns ? QStringLiteral("COLUMNS") : QStringLiteral("ROWS");
}

nlohmann::ordered_json jsonBody(const HttpRequest &request)
{
    if (request.body.trimmed().isEmpty())
        return nlohmann::ordered_json::object();
    auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded())
        badRequest(QStringLiteral("Invalid JSON payload received. Unexpected token."));
    if (!body.is_object())
        badRequest(QStringLiteral("Invalid JSON payload received. Expected an object."));
    return body;
}

void rejectUnknownFields(const nlohmann::ordered_json &object, std::initializer_list<const char *> known,
                         const QString &at)
{
    for (const auto &[key, value] : object.items()) {
        if (std::find_if(known.begin(), known.end(), [&](const char *name) { return key == name; }) != known.end())
            continue;
        const QString where = at.isEmpty() ? QString() : QStringLiteral(" at '%1'").arg(at);
        badRequest(QStringLiteral("Invalid JSON payload received. Unknown name \"%1\"%2: Cannot find field.")
                       .arg(QString::fromStdString(key), where));
    }
}

QString stringField(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        badRequest(QStringLiteral("Invalid value at '%1', expected a string").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace sheetsemu
