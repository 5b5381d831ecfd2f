#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace kawero {

// One reported field phenomenon (worksheet "fenomena").
struct Fenomena {
    std::optional<QString> no;
    std::optional<QString> wilayah;
    std::optional<QString> fenomena;
    std::optional<QString> kategori;
    std::optional<QString> bekerja;
    std::optional<QString> pendapatan;
    std::optional<QString> pengangguran;
    std::optional<QString> bak;
    std::optional<QString> link;
    std::optional<QString> petugas;
    std::optional<QString> waktu;
    std::optional<QString> deleteMark; // key "delete"

    static Fenomena fromJson(const Json &map);
    static std::vector<Fenomena> fromJsonList(const Json &list);
    static std::vector<Fenomena> fromRows(const RowTable &rows);
    Json toJson() const;

    bool operator==(const Fenomena &) const = default;
};

} // namespace kawero
