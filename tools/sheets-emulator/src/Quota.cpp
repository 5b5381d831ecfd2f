#include "Quota.h"

#include "ApiError.h"

namespace sheetsemu {
namespace {

// The project every account of the workbook belongs to, as the service names consumers.
constexpr int kProjectNumber = 0;

} // namespace

void QuotaCounter::setLimits(std::optional<Quota> limits)
{
    limits_ = limits;
    project_ = {};
    accounts_.clear();
}

std::optional<QuotaExceeded> QuotaCounter::charge(const QString &account, RequestKind kind, qint64 nowSeconds)
{
    if (!limits_)
        return std::nullopt;
    const qint64 minute = nowSeconds / 60;
    if (minute != minute_) {
        minute_ = minute;
        project_ = {};
        accounts_.clear();
    }
    const bool read = kind == RequestKind::Read;
    const int accountLimit = read ? limits_->readsPerUser : limits_->writesPerUser;
    const int projectLimit = read ? limits_->readsPerProject : limits_->writesPerProject;
    int &byAccount = accounts_[account].of(kind);
    int &byProject = project_.of(kind);
    if (byAccount >= accountLimit)
        return QuotaExceeded{kind, true, accountLimit};
    if (byProject >= projectLimit)
        return QuotaExceeded{kind, false, projectLimit};
    ++byAccount;
    ++byProject;
    return std::nullopt;
}

nlohmann::ordered_json quotaErrorDocument(const QuotaExceeded &exceeded)
{
    const std::string kind = exceeded.kind == RequestKind::Read ? "Read" : "Write";
    const std::string scope = exceeded.perUser ? "User" : "Project";
    const QString limitName = exceeded.perUser ? QStringLiteral("%1 requests per minute per user")
                                               : QStringLiteral("%1 requests per minute");
    const QString message = QStringLiteral("Quota exceeded for quota metric '%1 requests' and limit '%2' of service "
                                           "'sheets.googleapis.com' for consumer 'project_number:%3'.")
                                .arg(QString::fromStdString(kind), limitName.arg(QString::fromStdString(kind)))
                                .arg(kProjectNumber);
    nlohmann::ordered_json document = errorDocument(429, message);
    document["error"]["details"] = {
        {{"@type", "type.googleapis.com/google.rpc.ErrorInfo"},
         {"reason", "RATE_LIMIT_EXCEEDED"},
         {"domain", "googleapis.com"},
         {"metadata",
          {{"service", "sheets.googleapis.com"},
           {"consumer", "projects/" + std::to_string(kProjectNumber)},
           {"quota_metric", "sheets.googleapis.com/" + QString::fromStdString(kind).toLower().toStdString() + "_requests"},
           {"quota_limit", kind + "RequestsPerMinutePer" + scope},
           {"quota_limit_value", std::to_string(exceeded.limit)},
           {"quota_unit", exceeded.perUser ? "1/min/{project}/{user}" : "1/min/{project}"},
           {"quota_location", "global"}}}},
        {{"@type", "type.googleapis.com/google.rpc.Help"},
         {"links",
          {{{"description", "Request a higher quota limit."},
            {"url", "https://cloud.google.com/docs/quotas/help/request_increase"}}}}}};
    return document;
}

} // namespace sheetsemu
