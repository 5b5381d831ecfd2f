#pragma once

#include "sheetsemu/Emulator.h"

#include <QString>

#include <map>
#include <optional>

namespace sheetsemu {

enum class RequestKind { Read, Write };

// The quota a request would exceed: the account's own, or the project's.
struct QuotaExceeded
{
    RequestKind kind = RequestKind::Read;
    bool perUser = true;
    int limit = 0;
};

// Counts API requests against the service's per-minute quotas, in fixed windows that start on
// the clock's whole minutes.
class QuotaCounter
{
public:
    // nullopt: count nothing. Either way the counts start afresh.
    void setLimits(std::optional<Quota> limits);
    // The limits in force, or the service's when none are.
    Quota limitsOrDefault() const { return limits_.value_or(Quota{}); }

    // Counts the request, or names the quota it would exceed and counts nothing.
    std::optional<QuotaExceeded> charge(const QString &account, RequestKind kind, qint64 nowSeconds);

private:
    struct Counts
    {
        int reads = 0;
        int writes = 0;
        int &of(RequestKind kind) { return kind == RequestKind::Read ? reads : writes; }
    };

    std::optional<Quota> limits_;
    qint64 minute_ = 0;
    Counts project_;
    std::map<QString, Counts> accounts_;
};

// The service's 429 RESOURCE_EXHAUSTED document naming the exhausted quota.
nlohmann::ordered_json quotaErrorDocument(const QuotaExceeded &exceeded);

} // namespace sheetsemu
