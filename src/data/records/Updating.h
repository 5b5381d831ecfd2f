#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace kawero {

// One census block in the listing update (worksheet "updating"). Never turned back into a map:
// the app keeps and sends the raw rows themselves.
struct Updating {
    std::optional<QString> no; // the block's key, also in column A
    std::optional<QString> kabkota;
    std::optional<QString> nks;
    std::optional<QString> kodePcl;
    std::optional<QString> kodePml;
    std::optional<QString> sPemutakhiran; // "Sudah" when the listing update is done
    std::optional<QString> keluargaAwal;
    std::optional<QString> keluargaUpdate;
    std::optional<QString> rutaUpdate;
    std::optional<QString> desa;
    std::optional<QString> bs;
    std::optional<QString> sls;
    std::optional<QString> tivaro; // "Y": the block is also in a second survey's sample

    // The mapping: one line per member, in the order above.
    static std::span<const fields::Field<Updating>> mapping();

    static Updating fromJson(const Json &map);
    static std::vector<Updating> fromJsonList(const Json &list);
    static std::vector<Updating> fromRows(const RowTable &rows);

    bool operator==(const Updating &) const = default;
};

} // namespace kawero
