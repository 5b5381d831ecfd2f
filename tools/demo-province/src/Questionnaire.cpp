/*
 * Holds the questionnaire as a fixed table and writes it out one question a row. pertanyaanSheet
 * walks the table in its written order, PCL questions first, then PML, then RUTA, and rincian
 * turns each option list into the text of one cell. The ids and option codes are the link to the
 * answers: writeAnswers sets columns by these ids and writes these codes as values, so a change on
 * one side has to be made on the other.
 */
#include "Questionnaire.h"

#include <utility>

namespace demo {

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

struct Question {
    // An id can occur twice: catatanKor and catatanKp are asked of both PCL and PML. Only id and
    // who together single out a question.
    const char *id;
    const char *text;
    const char *note;
    // One of pilihanbanyak, tanggal, jam, angka and koordinat. Only pilihanbanyak questions have
    // options, and each of them needs some, or there would be nothing to choose.
    const char *type;
    // Pairs of stored code and shown label. Where code() draws the answer, the codes run "1", "2"
    // and so on, and the list must be as long as the weights: jenisDinding has three options and
    // writeInterview draws it with three weights. An option added here without a weight is never
    // drawn.
    Options options;
    // Either "Wajib" or empty; none of the RUTA questions carries it.
    const char *remark;
    // PCL and PML are the words statusName writes for enumerators and checkers in the petugas
    // sheet.
    const char *who;
};

// Code and label are the same, so the answer is kept as the word itself, spelled as listingText
// spells it.
const Options doneOptions = {{"Sudah", "Sudah"}, {"Belum", "Belum"}};
// Shared by the Kor and KP notes of both PCL and PML, so a change reaches four questions.
// writeInterview draws codes 1 to 3 for them at 85, 12 and 3 percent.
const Options noteOptions = {{"1", "Lengkap"}, {"2", "Lengkap dengan catatan"}, {"3", "Tidak lengkap"}};

const std::vector<Question> &questions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It copies doneOptions and noteOptions, which must be constructed by then; a call
    // while another global is being initialised could come too early.
    static const std::vector<Question> all = {
        {"sPencacahan", "Apakah pencacahan rumah tangga ini sudah selesai?", "Pilih Sudah bila seluruh blok terisi",
         "pilihanbanyak", doneOptions, "Wajib", "PCL"},
        {"hasilKunjungan", "Hasil kunjungan", "Kunjungan terakhir", "pilihanbanyak",
         {{"1", "Selesai dicacah"}, {"2", "Ditunda"}, {"3", "Responden tidak ditemui"}, {"4", "Menolak"}}, "Wajib",
         "PCL"},
        {"tglCacah", "Tanggal pencacahan", "Hari wawancara selesai", "tanggal", {}, "Wajib", "PCL"},
        {"jamKunjungan", "Waktu kunjungan", "Catat setiap kunjungan", "jam", {}, "Wajib", "PCL"},
        {"jamSelesai", "Waktu wawancara selesai", "", "jam", {}, "", "PCL"},
        {"kunjunganUlang", "Banyaknya kunjungan", "Termasuk kunjungan yang gagal", "angka", {}, "", "PCL"},
        {"koordinat", "Lokasi rumah tangga", "Ambil di depan bangunan tempat tinggal", "koordinat", {}, "Wajib",
         "PCL"},
        {"r203k", "Banyaknya anggota rumah tangga (Kor)", "Sesuai daftar anggota rumah tangga", "angka", {}, "Wajib",
         "PCL"},
        {"r203kp", "Banyaknya anggota rumah tangga (KP)", "Harus sama dengan isian Kor", "angka", {}, "Wajib", "PCL"},
        {"miskin", "Menurut pengamatan, apakah rumah tangga ini miskin?", "Berdasarkan kondisi rumah dan aset",
         "pilihanbanyak", {{"Miskin", "Miskin"}, {"Tidak Miskin", "Tidak Miskin"}}, "Wajib", "PCL"},
        {"catatanKor", "Catatan pencacahan Kor", "", "pilihanbanyak", noteOptions, "Wajib", "PCL"},
        {"catatanKp", "Catatan pencacahan KP", "", "pilihanbanyak", noteOptions, "Wajib", "PCL"},

        {"sPemeriksaan", "Apakah dokumen sudah diperiksa?", "", "pilihanbanyak", doneOptions, "Wajib", "PML"},
        {"tglPeriksa", "Tanggal pemeriksaan", "", "tanggal", {}, "Wajib", "PML"},
        {"jamPeriksa", "Waktu pemeriksaan", "", "jam", {}, "", "PML"},
        {"koordinatPeriksa", "Lokasi kunjungan pemeriksaan", "Isi bila memeriksa langsung ke rumah tangga",
         "koordinat", {}, "", "PML"},
        {"art", "Banyaknya anggota rumah tangga setelah diperiksa", "", "angka", {}, "Wajib", "PML"},
        {"komoditasMakan", "Banyaknya komoditas makanan yang terisi", "", "angka", {}, "Wajib", "PML"},
        {"komoditasNonmakan", "Banyaknya komoditas bukan makanan yang terisi", "", "angka", {}, "Wajib", "PML"},
        {"keluarMakan", "Pengeluaran makanan sebulan (rupiah)", "Jumlah seluruh komoditas makanan", "angka", {},
         "Wajib", "PML"},
        {"keluarNonmakan", "Pengeluaran bukan makanan sebulan (rupiah)", "", "angka", {}, "Wajib", "PML"},
        {"catatanKor", "Hasil pemeriksaan Kor", "", "pilihanbanyak", noteOptions, "Wajib", "PML"},
        {"catatanKp", "Hasil pemeriksaan KP", "", "pilihanbanyak", noteOptions, "Wajib", "PML"},
        {"sDokClean", "Apakah dokumen sudah bersih (clean)?", "Tidak ada isian yang tidak konsisten",
         "pilihanbanyak", doneOptions, "Wajib", "PML"},
        {"tglKirim", "Tanggal pengiriman dokumen", "Ke kantor kabupaten/kota", "tanggal", {}, "Wajib", "PML"},

        {"statusBangunan", "Status kepemilikan bangunan tempat tinggal", "", "pilihanbanyak",
         {{"1", "Milik sendiri"}, {"2", "Kontrak/sewa"}, {"3", "Bebas sewa"}, {"4", "Lainnya"}}, "", "RUTA"},
        {"luasLantai", "Luas lantai bangunan tempat tinggal (m2)", "", "angka", {}, "", "RUTA"},
        {"jumlahKamar", "Banyaknya kamar tidur", "", "angka", {}, "", "RUTA"},
        {"jenisLantai", "Jenis lantai terluas", "", "pilihanbanyak",
         {{"1", "Keramik/marmer"}, {"2", "Semen/bata merah"}, {"3", "Kayu/papan"}, {"4", "Tanah/bambu"}}, "", "RUTA"},
        {"jenisDinding", "Jenis dinding terluas", "", "pilihanbanyak",
         {{"1", "Tembok"}, {"2", "Kayu/papan"}, {"3", "Bambu/anyaman"}}, "", "RUTA"},
        {"jenisAtap", "Jenis atap terluas", "", "pilihanbanyak",
         {{"1", "Seng"}, {"2", "Genteng"}, {"3", "Beton"}, {"4", "Ijuk/rumbia"}}, "", "RUTA"},
        {"sumberAir", "Sumber air minum utama", "", "pilihanbanyak",
         {{"1", "Air ledeng"}, {"2", "Sumur bor/pompa"}, {"3", "Sumur terlindung"}, {"4", "Air kemasan/isi ulang"}},
         "", "RUTA"},
        {"penerangan", "Sumber penerangan utama", "", "pilihanbanyak",
         {{"1", "Listrik PLN dengan meteran"}, {"2", "Listrik PLN tanpa meteran"}, {"3", "Listrik non-PLN"},
          {"4", "Bukan listrik"}},
         "", "RUTA"},
        {"bahanBakar", "Bahan bakar utama untuk memasak", "", "pilihanbanyak",
         {{"1", "Gas/elpiji"}, {"2", "Minyak tanah"}, {"3", "Kayu bakar"}, {"4", "Listrik"}}, "", "RUTA"},
        {"fasilitasBab", "Fasilitas tempat buang air besar", "", "pilihanbanyak",
         {{"1", "Sendiri"}, {"2", "Bersama rumah tangga tertentu"}, {"3", "Umum"}, {"4", "Tidak ada"}}, "", "RUTA"},
        {"pendidikanKrt", "Pendidikan tertinggi kepala rumah tangga", "", "pilihanbanyak",
         {{"1", "SD/sederajat"}, {"2", "SMP/sederajat"}, {"3", "SMA/sederajat"}, {"4", "Perguruan tinggi"}}, "",
         "RUTA"},
        {"tglLahirKrt", "Tanggal lahir kepala rumah tangga", "Lihat KTP atau KK", "tanggal", {}, "", "RUTA"},
        {"jamKerja", "Jam kerja kepala rumah tangga seminggu terakhir", "", "angka", {}, "", "RUTA"},
        {"jumlahBekerja", "Banyaknya anggota rumah tangga yang bekerja", "", "angka", {}, "", "RUTA"},
        {"luasLahan", "Luas lahan pertanian yang dikuasai (m2)", "Isi 0 bila tidak ada", "angka", {}, "", "RUTA"},
        {"jumlahTernak", "Banyaknya ternak besar dan sedang", "Isi 0 bila tidak ada", "angka", {}, "", "RUTA"},
        {"pendapatan", "Pendapatan rumah tangga sebulan (rupiah)", "Perkiraan rata-rata", "angka", {}, "", "RUTA"},
        {"pengeluaranPangan", "Persentase pengeluaran untuk pangan", "Dihitung dari isian pengeluaran", "angka", {},
         "", "RUTA"},
        {"waktuBersedia", "Waktu responden bersedia dikunjungi kembali", "", "jam", {}, "", "RUTA"},
        {"lokasiUsaha", "Lokasi tempat usaha rumah tangga", "Isi bila rumah tangga berusaha", "koordinat", {}, "",
         "RUTA"},
    };
    return all;
}

// Joins the pairs as text instead of building a JSON object, which keeps the options in the order
// written and leaves no braces to strip.
std::string rincian(const Options &options)
{
    std::string out;
    // dump adds the quotes and escapes what needs it. The comma goes before every pair but the
    // first, when out is still empty: the first two noteOptions give "1": "Lengkap", "2": "Lengkap
    // dengan catatan".
    for (const auto &[code, label] : options)
        out += (out.empty() ? "" : ", ") + Json(code).dump() + ": " + Json(label).dump();
    return out;
}

} // namespace

Sheet pertanyaanSheet()
{
    SheetWriter s("pertanyaan",
                  {"id", "pertanyaan", "ketPertanyaan", "jenisPertanyaan", "rincian", "keterangan", "petugas"});
    for (const Question &q : questions()) {
        s.newRow();
        s.set("id", q.id);
        s.set("pertanyaan", q.text);
        s.set("ketPertanyaan", q.note);
        s.set("jenisPertanyaan", q.type);
        // Empty for questions without options, since rincian then adds nothing.
        s.set("rincian", rincian(q.options));
        s.set("keterangan", q.remark);
        s.set("petugas", q.who);
    }
    return s.take();
}

} // namespace demo
