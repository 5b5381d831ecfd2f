#include "Faults.h"

#include <map>
#include <stdexcept>

namespace sheetsemu {

bool FaultList::add(const FaultRule &rule, QString *error)
{
    QRegularExpression pattern(rule.path);
    if (!pattern.isValid()) {
        if (error)
            *error = QStringLiteral("path is not a regular expression: %1").arg(pattern.errorString());
        return false;
    }
    entries_.push_back({rule, std::move(pattern)});
    return true;
}

void FaultList::clear()
{
    entries_.clear();
}

std::optional<FaultRule> FaultList::match(const QByteArray &method, const QString &path)
{
    std::optional<FaultRule> chosen;
    for (Entry &entry : entries_) {
        if ((!entry.rule.method.isEmpty() && entry.rule.method.compare(method, Qt::CaseInsensitive) != 0)
            || !entry.pattern.match(path).hasMatch())
            continue;
        ++entry.seen;
        const bool inWindow = entry.seen >= entry.rule.from && (!entry.rule.to || entry.seen <= *entry.rule.to);
        const bool actsLeft = !entry.rule.times || entry.acted < *entry.rule.times;
        if (!chosen && inWindow && actsLeft) {
            ++entry.acted;
            chosen = entry.rule;
        }
    }
    return chosen;
}

namespace {

int intMember(const Json &json, const char *key, int fallback)
{
    if (!json.contains(key))
        return fallback;
    if (!json.at(key).is_number_integer())
        throw std::invalid_argument(std::string(key) + " must be an integer");
    return json.at(key).get<int>();
}

std::optional<int> optionalIntMember(const Json &json, const char *key)
{
    if (!json.contains(key) || json.at(key).is_null())
        return std::nullopt;
    return intMember(json, key, 0);
}

QString stringMember(const Json &json, const char *key)
{
    if (!json.contains(key))
        return {};
    if (!json.at(key).is_string())
        throw std::invalid_argument(std::string(key) + " must be a string");
    return QString::fromStdString(json.at(key).get<std::string>());
}

} // namespace

FaultRule faultRuleFromJson(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("a fault rule is a JSON object");
    static const std::map<QString, FaultRule::Action> actions = {
        {QStringLiteral("status"), FaultRule::Action::Status},
        {QStringLiteral("delay"), FaultRule::Action::Delay},
        {QStringLiteral("drop"), FaultRule::Action::Drop},
        {QStringLiteral("malformed"), FaultRule::Action::MalformedJson},
        {QStringLiteral("truncate"), FaultRule::Action::TruncatedBody},
        {QStringLiteral("commit-drop"), FaultRule::Action::CommitThenDrop},
    };
    FaultRule rule;
    rule.method = stringMember(json, "method").toUpper().toLatin1();
    rule.path = stringMember(json, "path");
    const auto action = actions.find(stringMember(json, "action"));
    if (action == actions.end())
        throw std::invalid_argument("action must be one of status, delay, drop, malformed, truncate, commit-drop");
    rule.action = action->second;
    rule.status = intMember(json, "status", rule.status);
    rule.message = stringMember(json, "message");
    rule.delayMs = intMember(json, "delayMs", 0);
    rule.from = intMember(json, "from", 1);
    rule.to = optionalIntMember(json, "to");
    rule.times = optionalIntMember(json, "times");
    if (rule.status < 100 || rule.status > 599 || rule.delayMs < 0 || rule.from < 1)
        throw std::invalid_argument("status must be 100..599, delayMs at least 0 and from at least 1");
    return rule;
}

} // namespace sheetsemu
