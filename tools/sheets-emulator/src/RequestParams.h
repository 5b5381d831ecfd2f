#pragma once

#include "Cell.h"
#include "HttpMessage.h"

#include <QString>

#include <initializer_list>

namespace sheetsemu {

enum class Dimension { Rows, Columns };
enum class InsertData { Overwrite, InsertRows };

// Query parameters and body fields with the service's enum names. An unknown name is a 400
// naming the field and the enum type; a missing one takes the service's default.
Dimension dimensionParam(const QString &value, const char *field);
ValueRender renderParam(const QString &value);
void checkDateTimeRenderParam(const QString &value);
// valueInputOption has no default: missing is a 400.
ValueInput inputParam(const QString &value, bool present, const char *field);
InsertData insertDataParam(const QString &value);

QString dimensionName(Dimension dimension);

// The request body as a JSON object (an empty body is {}).
nlohmann::ordered_json jsonBody(const HttpRequest &request);

// A 400 for any member not in `known`; `at` names the object ("requests[0]"), empty at the top.
void rejectUnknownFields(const nlohmann::ordered_json &object, std::initializer_list<const char *> known,
                         const QString &at = QString());

// A string member, or empty when absent; a 400 when it is not a string.
QString stringField(const nlohmann::ordered_json &object, const char *key);

} // namespace sheetsemu
