#pragma once

#include "app/features/dashboard/kode/Kode.h"

#include <QString>

#include <vector>

namespace kawero {

// Finds the codes in which some searched field (pekerjaan, kbli, kbji, contoh, catatan, pertanyaan,
// tanggapan, user) is present and contains a text, both sides in lower case. Built once per list:
// every searched field is lower-cased and laid end to end in one text, so that a query is one scan
// of that text rather than a lower-casing of every field on every keystroke.
class KodeSearch {
public:
    KodeSearch() = default;
    explicit KodeSearch(const std::vector<Kode> &codes);

    // The positions of the matching codes, in list order; every position for the empty query.
    // The query is taken as it is: blanks count.
    std::vector<int> find(const QString &query) const;

    int size() const { return int(ends_.size() / Kode::kSearchedCount); }

private:
    QString text_;               // the searched fields of every code, lower-cased, end to end
    std::vector<qsizetype> ends_; // where each field ends in text_, Kode::kSearchedCount per code
};

} // namespace kawero
