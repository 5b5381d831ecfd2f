#pragma once

#include "data/records/Fields.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kawero {

// One sampled household (worksheet "sampel"). A regency holds tens of thousands of them, so a
// Sampel keeps its row's place in the shared row table and reads its texts from there; its
// yes/no characteristics are read once when it is built. Like every record it is set once and
// never changed. Never turned back into a map: the app keeps and sends the raw rows themselves.
class Sampel {
public:
    // The fields in their order; each reads the key of the same name.
    enum class Field : std::uint8_t {
        no, kabkota, nks, ruta, namaRuta, kodePcl, kodePml, sPemutakhiran, keluargaAwal, keluargaUpdate,
        rutaUpdate, sPencacahan, sPemeriksaan, sOlah, sDokClean, sMiskin, miskin, desa, bs, art,
        komoditasMakan, komoditasNonmakan,
        balita, wanitaSubur, supir, berobat, obatSendiri, internet, tabungan, sekolah, hp, pegawai,
        berusaha, merokok, bermotor, ledeng, bansos, lpg, kb, asuransi,
        namaArt, sls,
    };
    static constexpr int kFieldCount = int(Field::sls) + 1;
    // The key a field reads ("no", "kabkota", ...).
    static std::string_view key(Field field);
    static bool isFlag(Field field) { return field >= Field::balita && field <= Field::asuransi; }

    // A household read from a map (as stored or typed by hand). Throws RecordError.
    static Sampel fromJson(const Json &map);
    static std::vector<Sampel> fromJsonList(const Json &list);
    // Every row of rows as a household, each reading from the shared table.
    static std::vector<Sampel> fromRows(std::shared_ptr<const RowTable> rows);

    // Optional texts: absent when the row has no such key.
    std::optional<QString> text(Field field) const;
    // Yes/no characteristics: true when the text, lower-cased, is "true".
    bool flag(Field field) const { return (flags_ >> flagBit(field)) & 1u; }

    std::optional<QString> no() const { return text(Field::no); } // the household's key, also in column A
    std::optional<QString> kabkota() const { return text(Field::kabkota); }
    std::optional<QString> nks() const { return text(Field::nks); }
    std::optional<QString> ruta() const { return text(Field::ruta); }
    std::optional<QString> namaRuta() const { return text(Field::namaRuta); }
    std::optional<QString> kodePcl() const { return text(Field::kodePcl); }
    std::optional<QString> kodePml() const { return text(Field::kodePml); }
    std::optional<QString> sPemutakhiran() const { return text(Field::sPemutakhiran); }
    std::optional<QString> keluargaAwal() const { return text(Field::keluargaAwal); }
    std::optional<QString> keluargaUpdate() const { return text(Field::keluargaUpdate); }
    std::optional<QString> rutaUpdate() const { return text(Field::rutaUpdate); }
    std::optional<QString> sPencacahan() const { return text(Field::sPencacahan); }
    std::optional<QString> sPemeriksaan() const { return text(Field::sPemeriksaan); }
    std::optional<QString> sOlah() const { return text(Field::sOlah); }
    std::optional<QString> sDokClean() const { return text(Field::sDokClean); }
    std::optional<QString> sMiskin() const { return text(Field::sMiskin); } // "Miskin": poor by expenditure
    std::optional<QString> miskin() const { return text(Field::miskin); }   // "Miskin": poor by observation
    std::optional<QString> desa() const { return text(Field::desa); }
    std::optional<QString> bs() const { return text(Field::bs); }
    std::optional<QString> art() const { return text(Field::art); }
    std::optional<QString> komoditasMakan() const { return text(Field::komoditasMakan); }
    std::optional<QString> komoditasNonmakan() const { return text(Field::komoditasNonmakan); }
    bool balita() const { return flag(Field::balita); }
    bool wanitaSubur() const { return flag(Field::wanitaSubur); }
    bool supir() const { return flag(Field::supir); }
    bool berobat() const { return flag(Field::berobat); }
    bool obatSendiri() const { return flag(Field::obatSendiri); }
    bool internet() const { return flag(Field::internet); }
    bool tabungan() const { return flag(Field::tabungan); }
    bool sekolah() const { return flag(Field::sekolah); }
    bool hp() const { return flag(Field::hp); }
    bool pegawai() const { return flag(Field::pegawai); }
    bool berusaha() const { return flag(Field::berusaha); }
    bool merokok() const { return flag(Field::merokok); }
    bool bermotor() const { return flag(Field::bermotor); }
    bool ledeng() const { return flag(Field::ledeng); }
    bool bansos() const { return flag(Field::bansos); }
    bool lpg() const { return flag(Field::lpg); }
    bool kb() const { return flag(Field::kb); }
    bool asuransi() const { return flag(Field::asuransi); }
    QStringList namaArt() const; // names of the household members
    std::optional<QString> sls() const { return text(Field::sls); }

    // The table the household reads from, and its row there.
    const RowTable &table() const;
    int row() const { return row_; }

    bool operator==(const Sampel &other) const;

    struct Rows; // a table and the column of each field in it

private:
    Sampel(std::shared_ptr<const Rows> rows, int row);
    static int flagBit(Field field) { return int(field) - int(Field::balita); }

    std::shared_ptr<const Rows> rows_;
    int row_ = 0;
    std::uint32_t flags_ = 0;
};

} // namespace kawero
