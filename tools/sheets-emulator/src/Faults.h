#pragma once

#include "sheetsemu/Emulator.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace sheetsemu {

// The fault rules in force, in the order they were added.
class FaultList
{
public:
    bool add(const FaultRule &rule, QString *error);
    void clear();

    // Counts the request against every rule it matches and returns the first rule whose window
    // holds its count and that has acts left.
    std::optional<FaultRule> match(const QByteArray &method, const QString &path);

private:
    struct Entry
    {
        FaultRule rule;
        QRegularExpression pattern;
        int seen = 0;
        int acted = 0;
    };
    std::vector<Entry> entries_;
};

// The control endpoint's JSON form:
// {"method","path","action":"status|delay|drop|malformed|truncate|commit-drop","status","message","delayMs","from","to","times"}.
// Throws std::invalid_argument naming the bad member.
FaultRule faultRuleFromJson(const Json &json);

} // namespace sheetsemu
