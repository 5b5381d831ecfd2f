#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace sheetsemu {

// A partial-response selector, as in fields=sheets.properties(title,gridProperties(rowCount)):
// comma-separated paths, "." or "/" between names, parentheses to select several fields under
// one path, "*" for every field.
class FieldMask
{
public:
    // Throws ApiError (400) for a malformed mask, or for a path that `schema` does not have.
    // `schema` is a mask of every selectable field; a leaf in it admits anything beneath.
    static FieldMask parse(const QString &text, const FieldMask &schema);
    static FieldMask schema(const QString &text);

    nlohmann::ordered_json apply(const nlohmann::ordered_json &value) const;

private:
    bool all_ = false;
    std::map<std::string, FieldMask> children_;

    static FieldMask parseUnchecked(const QString &text);
    static bool parseList(const QString &text, qsizetype &pos, FieldMask &node);
    static bool parseItem(const QString &text, qsizetype &pos, FieldMask &node);
    void validate(const FieldMask &schema, const std::string &prefix) const;
};

} // namespace sheetsemu
