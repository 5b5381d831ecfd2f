#pragma once

#include "data/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kawero {

// One sampled household (worksheet "sampel"). Never turned back into a map: the app keeps and
// sends the raw rows themselves.
struct Sampel {
    std::optional<QString> no; // the household's key, also in column A of its row
    std::optional<QString> kabkota;
    std::optional<QString> nks;
    std::optional<QString> ruta;
    std::optional<QString> namaRuta;
    std::optional<QString> kodePcl;
    std::optional<QString> kodePml;
    std::optional<QString> sPemutakhiran;
    std::optional<QString> keluargaAwal;
    std::optional<QString> keluargaUpdate;
    std::optional<QString> rutaUpdate;
    std::optional<QString> sPencacahan;
    std::optional<QString> sPemeriksaan;
    std::optional<QString> sOlah;
    std::optional<QString> sDokClean;
    std::optional<QString> sMiskin; // "Miskin": poor by expenditure
    std::optional<QString> miskin;  // "Miskin": poor by the enumerator's observation
    std::optional<QString> desa;
    std::optional<QString> bs;
    std::optional<QString> art;
    std::optional<QString> komoditasMakan;
    std::optional<QString> komoditasNonmakan;
    bool balita = false;
    bool wanitaSubur = false;
    bool supir = false;
    bool berobat = false;
    bool obatSendiri = false;
    bool internet = false;
    bool tabungan = false;
    bool sekolah = false;
    bool hp = false;
    bool pegawai = false;
    bool berusaha = false;
    bool merokok = false;
    bool bermotor = false;
    bool ledeng = false;
    bool bansos = false;
    bool lpg = false;
    bool kb = false;
    bool asuransi = false;
    QStringList namaArt; // names of the household members
    std::optional<QString> sls;

    static Sampel fromJson(const Json &map);
    static std::vector<Sampel> fromJsonList(const Json &list);

    bool operator==(const Sampel &) const = default;
};

} // namespace kawero
