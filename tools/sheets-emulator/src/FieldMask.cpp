#include "FieldMask.h"

#include "ApiError.h"

namespace sheetsemu {

bool FieldMask::parseList(const QString &text, qsizetype &pos, FieldMask &node)
{
    for (;;) {
        if (!parseItem(text, pos, node))
            return false;
        if (pos >= text.size() || text.at(pos) != u',')
            return true;
        ++pos;
    }
}

// One path ("sheets.properties") followed by either a parenthesised list or nothing.
bool FieldMask::parseItem(const QString &text, qsizetype &pos, FieldMask &node)
{
    FieldMask *current = &node;
    for (;;) {
        const qsizetype begin = pos;
        while (pos < text.size() && !QStringView(u".,/()").contains(text.at(pos)))
            ++pos;
        if (pos == begin)
            return false;
        current = &current->children_[text.mid(begin, pos - begin).toStdString()];
        if (pos >= text.size() || (text.at(pos) != u'.' && text.at(pos) != u'/'))
            break;
        ++pos;
    }
    if (pos < text.size() && text.at(pos) == u'(') {
        ++pos;
        if (!parseList(text, pos, *current) || pos >= text.size() || text.at(pos) != u')')
            return false;
        ++pos;
    } else {
        current->all_ = true;
    }
    return true;
}

FieldMask FieldMask::parseUnchecked(const QString &text)
{
    FieldMask root;
    qsizetype pos = 0;
    if (!parseList(text, pos, root) || pos != text.size())
        badRequest(QStringLiteral("Error expanding 'fields' parameter. Invalid field selection: %1").arg(text));
    return root;
}

FieldMask FieldMask::schema(const QString &text)
{
    return parseUnchecked(text);
}

FieldMask FieldMask::parse(const QString &text, const FieldMask &schema)
{
    FieldMask mask = parseUnchecked(text);
    mask.validate(schema, std::string());
    return mask;
}

// Every path must exist in the schema down to one of the schema's leaves. The message names
// the whole path asked for, as the service does.
void FieldMask::validate(const FieldMask &schema, const std::string &prefix) const
{
    if (schema.children_.empty())
        return;
    for (const auto &[name, child] : children_) {
        const std::string path = prefix.empty() ? name : prefix + "." + name;
        if (name == "*")
            continue;
        const auto known = schema.children_.find(name);
        if (known == schema.children_.end()) {
            std::string leaf = path;
            for (const FieldMask *below = &child; !below->children_.empty();) {
                leaf += "." + below->children_.begin()->first;
                below = &below->children_.begin()->second;
            }
            badRequest(QStringLiteral("Error expanding 'fields' parameter. Cannot find matching fields for path '%1'.")
                           .arg(QString::fromStdString(leaf)));
        }
        child.validate(known->second, path);
    }
}

nlohmann::ordered_json FieldMask::apply(const nlohmann::ordered_json &value) const
{
    if (all_)
        return value;
    if (value.is_array()) {
        auto result = nlohmann::ordered_json::array();
        for (const auto &element : value)
            result.push_back(apply(element));
        return result;
    }
    if (!value.is_object())
        return value;
    auto result = nlohmann::ordered_json::object();
    const auto star = children_.find("*");
    for (const auto &[key, member] : value.items()) {
        if (const auto it = children_.find(key); it != children_.end())
            result[key] = it->second.apply(member);
        else if (star != children_.end())
            result[key] = star->second.apply(member);
    }
    return result;
}

} // namespace sheetsemu
