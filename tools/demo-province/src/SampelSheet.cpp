#include "SampelSheet.h"

#include "SampelAnswers.h"

namespace demo {

namespace {

std::vector<std::string> header()
{
    std::vector<std::string> keys = {
        "no", "kabkota", "nks", "ruta", "namaRuta", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal",
        "keluargaUpdate", "rutaUpdate", "sPencacahan", "sPemeriksaan", "sOlah", "sDokClean", "sMiskin",
        "miskin", "desa", "bs", "art", "komoditasMakan", "komoditasNonmakan"};
    keys.insert(keys.end(), traitKeys.begin(), traitKeys.end());
    for (const char *key :
         {"namaArt", "sls", "totalKeluar", "r203k", "r203kp", "catatanKor", "catatanKp", "keluarMakan",
          "keluarNonmakan", "tglKirim", "tglCacah", "tglPeriksa", "jamKunjungan", "koordinat", "hasilKunjungan",
          "statusBangunan", "sumberAir", "penerangan", "bahanBakar", "luasLantai", "jumlahKamar", "pendapatan",
          "pengeluaranPangan", "jenisLantai", "jenisDinding", "jenisAtap", "fasilitasBab", "pendidikanKrt",
          "tglLahirKrt", "kbliKrt", "kbjiKrt", "jamKerja", "jumlahBekerja", "luasLahan", "jumlahTernak",
          "teleponRuta", "waktuBersedia", "lokasiUsaha", "kunjunganUlang", "jamSelesai", "jamPeriksa",
          "koordinatPeriksa", "keteranganRuta"})
        keys.emplace_back(key);
    return keys;
}

const char *done(bool yes)
{
    return yes ? "Sudah" : "Belum";
}

const char *poverty(bool poor)
{
    return poor ? "Miskin" : "Tidak Miskin";
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

void writeListing(SheetWriter &s, const Block &b)
{
    s.set("sPemutakhiran", done(b.listing == Listing::Done));
    s.set("keluargaAwal", b.familiesBefore);
    if (b.listing == Listing::Done) {
        s.set("keluargaUpdate", b.familiesAfter);
        s.set("rutaUpdate", b.householdsAfter);
    }
}

void writeStatuses(SheetWriter &s, const Household &h, const Block &b)
{
    if (!h.interview) {
        s.set("sPencacahan", b.listing == Listing::Done ? "Belum" : "");
        for (const char *key : {"sPemeriksaan", "sOlah", "sDokClean", "sMiskin", "miskin"})
            s.set(key, "");
        return;
    }
    const Interview &i = *h.interview;
    s.set("sPencacahan", "Sudah");
    s.set("sPemeriksaan", done(i.examined.has_value()));
    s.set("sOlah", done(i.processed));
    s.set("sDokClean", done(i.cleaned));
    s.set("sMiskin", poverty(i.poorBySpending));
    s.set("miskin", poverty(i.poorByObservation));
    s.set("komoditasMakan", i.foodItems);
    s.set("komoditasNonmakan", i.nonFoodItems);
    s.set("totalKeluar", i.total);
}

} // namespace

Sheet sampelSheet(std::uint64_t seed, const Province &province, const std::vector<Household> &households,
                  QDate today)
{
    SheetWriter s("sampel", header());
    for (std::size_t index = 0; index < households.size(); ++index) {
        const Household &h = households[index];
        const Block &b = province.blocks[static_cast<std::size_t>(h.block)];
        s.newRow();
        s.set("no", std::to_string(index + 1));
        s.set("kabkota", province.regencies[static_cast<std::size_t>(b.regency)].code);
        s.set("nks", b.nks);
        s.set("ruta", std::to_string(h.ruta));
        s.set("namaRuta", h.head);
        s.set("kodePcl", province.officers[static_cast<std::size_t>(b.enumerator)].code);
        s.set("kodePml", province.officers[static_cast<std::size_t>(b.checker)].code);
        writeListing(s, b);
        writeStatuses(s, h, b);
        s.set("desa", b.desa);
        s.set("bs", b.bs);
        if (h.memberCount)
            s.set("art", *h.memberCount);
        for (std::size_t t = 0; t < traitKeys.size(); ++t)
            s.set(traitKeys[t], h.traits[t]);
        s.set("namaArt", joined(h.members));
        s.set("sls", b.sls);
        Random rng(seed, "answers", index);
        writeAnswers(s, rng, h, b, today);
    }
    return s.take();
}

} // namespace demo
