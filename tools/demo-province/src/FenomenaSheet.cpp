/*
 * Turns a fixed table of field reports into the "fenomena" sheet, one row per report in table
 * order. The wording, category, effects and link come from the table; the place, officer and time
 * are drawn from a stream tied to the seed. The province must have at least one officer and one
 * regency, as both are picked for each row.
 */
#include "FenomenaSheet.h"

namespace demo {

namespace {

// The effects are matched by position: the flood report's "Turun", "Turun", "Naik", "Tetap" mean
// fewer employed, lower income, more unemployed and no change in "bak".
struct Report {
    const char *text;
    const char *category;
    const char *effects[4]; // bekerja, pendapatan, pengangguran, bak
    const char *link;       // "" : none
};

const Report reports[] = {
    {"Panen raya padi menyerap banyak buruh tani harian", "Pertanian", {"Naik", "Naik", "Turun", "Tetap"},
     "https://berita-selora.example/panen-raya-padi"},
    {"Harga cengkeh turun tajam, petani menunda panen", "Pertanian", {"Tetap", "Turun", "Tetap", "Tetap"}, ""},
    {"Pabrik kelapa sawit merumahkan sebagian karyawan", "Industri", {"Turun", "Turun", "Naik", "Tetap"},
     "https://berita-selora.example/pabrik-sawit-rumahkan-karyawan"},
    {"Tambang nikel baru merekrut pekerja lokal", "Pertambangan", {"Naik", "Naik", "Turun", "Turun"},
     "https://kabar-tanjung.example/tambang-rekrut-warga"},
    {"Banjir merendam sawah di dua kecamatan", "Bencana", {"Turun", "Turun", "Naik", "Tetap"},
     "https://berita-selora.example/banjir-sawah"},
    {"Musim ombak tinggi, nelayan tidak melaut", "Perikanan", {"Turun", "Turun", "Tetap", "Tetap"}, ""},
    {"Pembangunan jalan provinsi menyerap tenaga kerja konstruksi", "Konstruksi", {"Naik", "Naik", "Turun", "Tetap"},
     "https://kabar-tanjung.example/proyek-jalan-provinsi"},
    {"Penyaluran bantuan sosial pangan tahap kedua", "Sosial", {"Tetap", "Naik", "Tetap", "Tetap"}, ""},
    {"Tahun ajaran baru, banyak remaja kembali bersekolah", "Pendidikan", {"Turun", "Tetap", "Turun", "Naik"}, ""},
    {"Harga beras naik menjelang hari raya", "Harga", {"Tetap", "Turun", "Tetap", "Tetap"},
     "https://berita-selora.example/harga-beras-naik"},
    {"Pasar malam baru membuka lapak pedagang kecil", "Perdagangan", {"Naik", "Naik", "Turun", "Tetap"}, ""},
    {"Kemarau panjang, sumur warga mengering", "Bencana", {"Turun", "Turun", "Naik", "Tetap"}, ""},
};

} // namespace

Sheet fenomenaSheet(std::uint64_t seed, const Province &province, QDate today)
{
    Random rng(seed, "fenomena");
    SheetWriter s("fenomena", {"no", "wilayah", "fenomena", "kategori", "bekerja", "pendapatan", "pengangguran",
                               "bak", "link", "petugas", "waktu", "delete"});
    int no = 0;
    for (const Report &r : reports) {
        // The place starts from a random block, whose regency then follows, so village and regency
        // belong together. A province without blocks still works: the regency is picked directly
        // and no village is named.
        const Block *block = province.blocks.empty() ? nullptr : &rng.pick(province.blocks);
        const Regency &regency = block ? province.regencies[static_cast<std::size_t>(block->regency)]
                                       : rng.pick(province.regencies);
        s.newRow();
        s.set("no", std::to_string(++no));
        // About six rows in ten name the village as well; the rest give the regency alone.
        s.set("wilayah", block && rng.chance(0.6) ? "Desa " + block->desa + ", " + regency.name : regency.name);
        s.set("fenomena", r.text);
        s.set("kategori", r.category);
        s.set("bekerja", r.effects[0]);
        s.set("pendapatan", r.effects[1]);
        s.set("pengangguran", r.effects[2]);
        s.set("bak", r.effects[3]);
        s.set("link", r.link);
        s.set("petugas", rng.pick(province.officers).name);
        // The minute of the day is drawn between 420 and 1260, that is 07:00 and 21:00, and the
        // day goes back at most about a month from today.
        s.set("waktu", timeText(today.addDays(-rng.between(0, 30)), rng.between(7 * 60, 21 * 60)));
        // The fourth report, the nickel mine, is marked as deleted for every seed, so the sheet
        // always holds one such row. The counter was already raised for this row.
        s.set("delete", no == 4 ? "Y" : "");
    }
    return s.take();
}

} // namespace demo
