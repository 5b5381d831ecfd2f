#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kawero {

// One row of worksheet "kode": an activity or occupation as respondents put it, with its
// business-field (KBLI) and occupation (KBJI) codes, or a coding question (status "tanya") with
// its answer. Every field is absent when the row has no such key; values are taken as stored.
struct Kode {
    std::optional<QString> no; // the row key; a question carries a generated identifier
    std::optional<QString> pekerjaan;
    std::optional<QString> kbli;
    std::optional<QString> kbji;
    std::optional<QString> contoh;
    std::optional<QString> catatan;
    std::optional<QString> pertanyaan;
    std::optional<QString> tanggapan;
    std::optional<QString> status; // "tanya" marks a question
    std::optional<QString> user;   // the officer who asked

    static inline const QString kStatusTanya = QStringLiteral("tanya");

    // Every row of the worksheet's table, in order.
    static std::vector<Kode> fromRows(const RowTable &rows);

    bool isQuestion() const { return status == kStatusTanya; }

    // The fields a search looks in, in this order.
    static constexpr int kSearchedCount = 8;
    std::array<const std::optional<QString> *, kSearchedCount> searched() const
    {
        return {&pekerjaan, &kbli, &kbji, &contoh, &catatan, &pertanyaan, &tanggapan, &user};
    }

    bool operator==(const Kode &) const = default;
};

} // namespace kawero
