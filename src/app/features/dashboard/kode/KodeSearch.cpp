#include "app/features/dashboard/kode/KodeSearch.h"

#include <algorithm>
#include <numeric>

namespace kawero {

KodeSearch::KodeSearch(const std::vector<Kode> &codes)
{
    ends_.reserve(codes.size() * Kode::kSearchedCount);
    for (const Kode &code : codes) {
        for (const std::optional<QString> *field : code.searched()) {
            if (*field) // an absent field takes no room, so nothing can match in it
                text_ += (*field)->toLower();
            ends_.push_back(text_.size());
        }
    }
}

std::vector<int> KodeSearch::find(const QString &query) const
{
    std::vector<int> found;
    if (query.isEmpty()) {
        found.resize(std::size_t(size()));
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    const QString needle = query.toLower();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text_.indexOf(needle, from);
        if (at < 0)
            break;
        // The field that holds the first character of the match.
        const auto field = std::upper_bound(ends_.begin(), ends_.end(), at);
        if (at + needle.size() > *field) {
            from = at + 1; // the match runs into the next field: no match in either
            continue;
        }
        const int code = int((field - ends_.begin()) / Kode::kSearchedCount);
        found.push_back(code);
        from = ends_[std::size_t(code + 1) * Kode::kSearchedCount - 1]; // on to the next code
    }
    return found;
}

} // namespace kawero
