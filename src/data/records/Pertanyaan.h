#pragma once

#include "data/records/Fields.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kawero {

// One question of the household questionnaire (worksheet "pertanyaan").
struct Pertanyaan {
    std::optional<QString> id; // the "sampel" column that receives the answer
    std::optional<QString> pertanyaan;
    std::optional<QString> ketPertanyaan;
    std::optional<QString> jenisPertanyaan; // "angka", "pilihanbanyak", "koordinat", "jam", "tanggal"
    std::optional<QString> rincian;         // options of a multiple-choice question
    std::optional<QString> keterangan;
    std::optional<QString> petugas; // "PCL", "PML" or "RUTA"

    static Pertanyaan fromJson(const Json &map);
    static std::vector<Pertanyaan> fromJsonList(const Json &list);
    static std::vector<Pertanyaan> fromRows(const RowTable &rows);
    Json toJson() const;
    static Json toJsonList(const std::vector<Pertanyaan> &list);
    // The ids of the questions, "" for a question without one.
    static QStringList pilihid(const std::vector<Pertanyaan> &list);
    // What the officer reads for each id: its question's text (its id when the list has no such
    // question, or the question no text), in the order of ids.
    static QStringList teksUntuk(const std::vector<Pertanyaan> &list, const QStringList &ids);

    bool operator==(const Pertanyaan &) const = default;
};

} // namespace kawero
