// Share reads gathered: the reads that loaders started together ask for on one account go out as
// one readShares, so that they share its requests.
#include "data/Waiters.h"
#include "data/sheets/SheetsGateway.h"

#include <QTimer>

#include <algorithm>

namespace kawero {

struct SheetsGateway::Gathering {
    std::vector<ShareQuery> queries;
    std::vector<ShareResult> results; // by query, once read
    Waiters read;
};

namespace {

bool sameQuery(const ShareQuery &a, const ShareQuery &b)
{
    return a.title == b.title
        && std::equal(a.conditions.begin(), a.conditions.end(), b.conditions.begin(), b.conditions.end(),
                      [](const CellEquals &x, const CellEquals &y) { return x.header == y.header && x.text == y.text; });
}

} // namespace

QCoro::Task<ShareResult> SheetsGateway::readShareTogether(WorksheetUse use, std::vector<CellEquals> conditions)
{
    std::shared_ptr<Gathering> &gathered = gathering_[use.account];
    if (!gathered) {
        gathered = std::make_shared<Gathering>();
        // What else is asked for before the event loop turns goes in the same read.
        QTimer::singleShot(0, this, [this, account = use.account] { readGathered(account); });
    }
    const std::shared_ptr<Gathering> gathering = gathered;
    ShareQuery query{use.title, std::move(conditions)};
    auto &queries = gathering->queries;
    const auto asked = std::find_if(queries.begin(), queries.end(), [&](const ShareQuery &q) { return sameQuery(q, query); });
    const std::size_t index = std::size_t(asked - queries.begin());
    if (asked == queries.end())
        queries.push_back(std::move(query));
    co_await gathering->read.wait();
    // A copy, which shares the rows' bytes (a co_return of the element itself would move it away
    // from the other readers of the same query).
    ShareResult result = gathering->results[index];
    co_return result;
}

QCoro::Task<> SheetsGateway::readGathered(Account account)
{
    const std::shared_ptr<Gathering> gathering = std::move(gathering_[account]);
    gathering_.erase(account);
    try {
        gathering->results = co_await readShares(account, gathering->queries);
    } catch (...) {
        gathering->results.assign(gathering->queries.size(), ShareResult{});
        for (ShareResult &result : gathering->results)
            result.error = std::current_exception();
    }
    gathering->read.resumeAll();
}

} // namespace kawero
