#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace kawero {

// Every JSON value of the app keeps its key order (raw rows, stored records, answers).
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace kawero
