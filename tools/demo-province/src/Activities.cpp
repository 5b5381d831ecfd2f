/*
 * Expands a compact table into the flat list of activities behind the "kode" sheet. Each group
 * pairs all its roles with all its items, so 2 roles and 12 items give 24 rows, and the whole
 * table gives 233. The table is read by build(), which joins labels, settles the codes and adds an
 * example or a note by chance. Its random stream has a fixed seed, so activities() can build the
 * list once, on the first call, and hand every caller the same rows.
 */
#include "Activities.h"

#include "Random.h"

namespace demo {

namespace {

// The half of an activity that says what the person does. The label comes before an item's label
// with one space between, so it must read well there: "Operator mesin di" needs its trailing "di"
// to give "Operator mesin di pabrik roti".
struct Role {
    const char *label;
    const char *kbji; // "" : the item's
    const char *example; // "%" stands for the item
};

// The half that says what is grown, sold or worked at, and the source of the business code. Its
// kbji is read only for roles whose own is "", so in a group with such a role every item must fill
// it. An item may also carry the preposition itself, as in "di puskesmas" after "Bidan".
struct Item {
    const char *label;
    const char *kbli;
    const char *kbji;
};

// Roles and items that make sense in any combination, since build() skips none of the pairs. That
// is why one sector has several groups: Farming keeps crops, plantations and livestock apart, or a
// "Peternak" would be paired with "kakao". The notes are shared by the whole group and may be
// empty.
struct Group {
    Sector sector;
    std::vector<Role> roles;
    std::vector<Item> items;
    std::vector<const char *> notes;
};

// The table is made on the first call and then kept, and callers get a reference to it. The order
// of groups, roles and items is the order of the finished list, and so of the numbers on the
// "kode" sheet.
const std::vector<Group> &groups()
{
    static const std::vector<Group> all = {
        {Sector::Farming,
         {{"Petani", "6111", "Menanam dan memanen % di lahan sendiri"},
          {"Buruh tani", "9211", "Bekerja harian pada musim tanam dan panen %"}},
         {{"padi sawah", "01121", ""}, {"padi ladang", "01122", ""}, {"jagung", "01111", ""},
          {"kedelai", "01113", ""}, {"kacang tanah", "01114", ""}, {"kacang hijau", "01115", ""},
          {"ubi kayu", "01133", ""}, {"ubi jalar", "01134", ""}, {"cabai", "01135", ""},
          {"bawang merah", "01136", ""}, {"tomat", "01137", ""}, {"sayuran daun", "01132", ""}},
         {"Hasil panen sebagian besar dijual tetap masuk kode ini",
          "Pekerja keluarga tanpa upah diberi KBJI yang sama dengan pemilik usaha"}},
        {Sector::Farming,
         {{"Pekebun", "6112", "Merawat dan memanen kebun % milik sendiri"},
          {"Buruh kebun", "9211", "Diupah per hari untuk memetik %"}},
         {{"kakao", "01270", ""}, {"kopi", "01271", ""}, {"kelapa", "01261", ""},
          {"kelapa sawit", "01262", ""}, {"cengkeh", "01281", ""}, {"lada", "01282", ""},
          {"pala", "01283", ""}, {"jambu mete", "01253", ""}, {"vanili", "01289", ""}, {"karet", "01291", ""}},
         {"Bila hasil diolah sendiri sebelum dijual, tanyakan kegiatan utamanya"}},
        {Sector::Farming,
         {{"Peternak", "6121", "Memelihara % untuk dijual"},
          {"Buruh ternak", "9212", "Memberi pakan dan membersihkan kandang %"}},
         {{"sapi potong", "01411", ""}, {"kerbau", "01412", ""}, {"kambing", "01441", ""},
          {"ayam ras pedaging", "01462", ""}, {"ayam kampung", "01463", ""}, {"itik", "01464", ""}},
         {}},
        {Sector::Fishing,
         {{"Nelayan pemilik perahu penangkap", "6222", "Melaut setiap malam menangkap %"},
          {"Anak buah kapal penangkap", "9216", "Ikut melaut dengan bagi hasil tangkapan %"}},
         {{"ikan cakalang", "03111", ""}, {"ikan teri", "03112", ""}, {"cumi-cumi", "03113", ""},
          {"ikan layang", "03114", ""}, {"ikan di danau", "03121", ""}},
         {"Bedakan nelayan laut dan nelayan perairan umum"}},
        {Sector::Fishing,
         {{"Pembudidaya", "6221", "Mengelola % di lahan sendiri"},
          {"Buruh budidaya", "9216", "Bekerja harian pada usaha %"}},
         {{"rumput laut", "03221", ""}, {"bandeng di tambak", "03222", ""}, {"udang windu", "03223", ""},
          {"ikan nila di kolam", "03225", ""}, {"ikan lele di kolam", "03226", ""}},
         {}},
        {Sector::Industry,
         {{"Operator mesin di", "8189", "Menjalankan mesin produksi di %"},
          {"Buruh angkut di", "9333", "Mengangkut bahan baku dan hasil produksi di %"},
          {"Mandor produksi di", "3122", "Mengawasi pekerja harian di %"},
          {"Pengemas produk di", "9321", "Mengemas hasil produksi %"}},
         {{"pabrik kelapa sawit", "10431", ""}, {"penggilingan padi", "10613", ""}, {"pabrik tahu tempe", "10794", ""},
          {"pabrik roti", "10710", ""}, {"pabrik semen", "23941", ""}, {"penggergajian kayu", "16101", ""},
          {"pabrik pakan ternak", "10801", ""}, {"pabrik air minum kemasan", "11052", ""},
          {"pabrik batu bata", "23921", ""}},
         {"Kode KBLI mengikuti produk utama pabrik, bukan tugas pekerja"}},
        {Sector::Trade,
         {{"Pedagang", "5221", "Berjualan % di kios sendiri"},
          {"Pedagang keliling", "9520", "Menjajakan % berkeliling kampung"},
          {"Pelayan toko", "5223", "Melayani pembeli di toko %"}},
         {{"kelontong", "47111", ""}, {"sayur-mayur", "47213", ""}, {"ikan segar", "47214", ""},
          {"pakaian jadi", "47711", ""}, {"pulsa dan paket data", "47413", ""}, {"bahan bangunan", "47521", ""},
          {"buah-buahan", "47211", ""}, {"beras", "47221", ""}, {"alat pertanian", "47745", ""},
          {"obat-obatan", "47722", ""}, {"barang elektronik", "47421", ""}, {"emas dan perhiasan", "47732", ""}},
         {"Bedakan dengan pedagang besar yang menjual ke pedagang lain",
          "Penjualan daring diberi kode menurut barang yang dijual"}},
        {Sector::Trade,
         {{"Penjual", "5212", "Membuat dan menjual % di warung"},
          {"Juru masak warung", "5120", "Memasak % untuk dijual di warung orang lain"},
          {"Pelayan warung", "5131", "Melayani pembeli % di warung"}},
         {{"bakso", "56103", ""}, {"nasi kuning", "56102", ""}, {"kopi dan teh", "56303", ""},
          {"sop ikan", "56104", ""}, {"gorengan", "56105", ""}, {"es buah", "56306", ""},
          {"kue tradisional", "56109", ""}},
         {}},
        {Sector::Services,
         {{"Guru", "", "Mengajar di %"},
          {"Guru honorer", "", "Mengajar dengan honor bulanan di %"},
          {"Pegawai tata usaha", "4110", "Mengurus administrasi di %"}},
         {{"SD negeri", "85121", "2341"}, {"SD swasta", "85122", "2341"}, {"SMP negeri", "85211", "2330"},
          {"SMA negeri", "85221", "2330"}, {"SMK swasta", "85232", "2320"}, {"TK", "85111", "2342"},
          {"madrasah ibtidaiyah", "85123", "2341"}, {"pondok pesantren", "85495", "2359"}},
         {"Guru yang juga bertani: tanyakan jam kerja terbanyak"}},
        {Sector::Services,
         {{"Bidan", "2222", "Menolong persalinan dan memeriksa ibu hamil %"},
          {"Perawat", "3221", "Merawat pasien %"},
          {"Tenaga administrasi", "4110", "Mencatat data pasien %"}},
         {{"di puskesmas", "86104", ""}, {"di rumah sakit umum daerah", "86101", ""},
          {"di klinik swasta", "86103", ""}, {"di posyandu", "86109", ""}},
         {}},
        {Sector::Services,
         {{"Sopir", "8322", "Mengemudikan % setiap hari"},
          {"Kernet", "5112", "Menarik ongkos dan membantu sopir %"}},
         {{"angkutan kota", "49421", ""}, {"truk pengangkut hasil bumi", "49431", ""},
          {"bus antarkota", "49411", ""}, {"pikap pengangkut ikan", "49432", ""}},
         {}},
        {Sector::Services,
         {{"Pengemudi ojek", "8321", "Mengantar penumpang dengan sepeda motor, ojek %"}},
         {{"pangkalan", "49426", ""}, {"daring", "49427", ""}},
         {"Ojek daring tetap diberi kode angkutan, bukan jasa informasi"}},
        {Sector::Industry,
         {{"Tukang", "", "Mengerjakan pekerjaan % pada pembangunan rumah"},
          {"Pembantu tukang", "9313", "Membantu tukang % dengan upah harian"}},
         {{"batu", "41011", "7112"}, {"kayu", "41012", "7115"}, {"las", "25111", "7212"},
          {"cat", "43303", "7131"}, {"listrik", "43211", "7411"}},
         {"Tukang borongan yang mempekerjakan orang lain tetap memakai KBJI tukang"}},
        {Sector::Services,
         {{"Penjahit", "7531", "Menjahit % pesanan tetangga"}},
         {{"pakaian", "14111", ""}, {"seragam sekolah", "14112", ""}},
         {}},
        {Sector::Services,
         {{"Pekerja", "", "Bekerja di % dengan upah bulanan"}},
         {{"pangkas rambut", "96111", "5141"}, {"salon kecantikan", "96112", "5142"},
          {"bengkel sepeda motor", "45405", "7231"}, {"binatu", "96201", "9121"},
          {"jasa kebersihan kantor", "81210", "9112"}, {"kantor desa", "84111", "4110"}},
         {}},
    };
    return all;
}

// Fills an item into an example sentence: "Menjahit % pesanan tetangga" with "pakaian" becomes
// "Menjahit pakaian pesanan tetangga".
std::string withItem(const char *text, const std::string &item)
{
    std::string out = text;
    const auto at = out.find('%');
    // Just the first "%" is replaced, so a sentence can name its item once; a text without one
    // comes back unchanged.
    if (at != std::string::npos)
        out.replace(at, 1, item);
    return out;
}

// Walks the table in order while drawing from one stream. A row added, removed or moved therefore
// shifts the draws of the rows after it, which can change their blank codes, examples and notes.
std::vector<Activity> build()
{
    // Reference data: a fixed stream, not the province's seed.
    Random rng(0, "activities");
    std::vector<Activity> out;
    for (const Group &group : groups()) {
        for (const Role &role : group.roles) {
            for (const Item &item : group.items) {
                Activity a;
                // This text has to be distinct over the whole list, and nothing here checks it: no
                // two pairs of role and item may join to the same words.
                a.pekerjaan = std::string(role.label) + " " + item.label;
                // About 6 rows in 100 lose their business code on purpose, to stand for work whose
                // code depends on the workplace. Later steps test for the empty string, so this
                // has to come before the note is chosen.
                a.kbli = rng.chance(0.06) ? "" : item.kbli;
                // The role's code wins whenever it has one. "Guru" has none, so "Guru SD negeri"
                // takes 2341 from the item, while "Pegawai tata usaha SD negeri" keeps its own
                // 4110.
                a.kbji = *role.kbji ? role.kbji : item.kbji;
                // About three rows in ten keep an empty contoh.
                if (rng.chance(0.7))
                    a.contoh = withItem(role.example, item.label);
                // A row without a code gets the advice to ask further, in place of a group note.
                // Of the others about half get a note from their group, and testing for an empty
                // list first keeps pick() away from groups without notes.
                if (a.kbli.empty())
                    a.catatan = "KBLI mengikuti kegiatan utama tempat bekerja, tanyakan lebih rinci";
                else if (!group.notes.empty() && rng.chance(0.5))
                    a.catatan = rng.pick(group.notes);
                a.sector = group.sector;
                out.push_back(std::move(a));
            }
        }
    }
    return out;
}

} // namespace

// The reference stays valid until the program ends, so callers may keep pointers to its rows.
const std::vector<Activity> &activities()
{
    static const std::vector<Activity> all = build();
    return all;
}

} // namespace demo
