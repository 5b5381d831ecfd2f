/*
 * Writes the "kode" sheet in two parts: first the shared list of activities with running numbers,
 * then a fixed set of officers' questions keyed by random UUID-like text. The activities are the
 * same for every seed; the seed decides which of them carry an answered question, who asked, and
 * the keys. The province needs at least one officer to pick from.
 */
#include "KodeSheet.h"

#include "Activities.h"

namespace demo {

namespace {

struct Asked {
    const char *question;
    const char *answer; // "" : not answered yet
};

const Asked askedQuestions[] = {
    {"Responden menjaga kios pulsa milik saudaranya tanpa digaji, kode KBJI apa?",
     "Pekerja keluarga: pakai KBJI 5223 dan KBLI 47413 seperti usaha saudaranya"},
    {"KRT membuat gula aren lalu menjualnya sendiri ke pasar, masuk industri atau perdagangan?",
     "Kegiatan utamanya membuat gula aren, jadi industri pengolahan (KBLI 10721)"},
    {"Bagaimana kode untuk pengemudi ojek daring yang juga mengantar makanan?", ""},
    {"Anak KRT membantu di tambak bandeng orang tuanya sepulang sekolah, apakah dihitung bekerja?",
     "Dihitung bekerja bila minimal satu jam seminggu terakhir; KBLI 03222"},
    {"Penambang pasir sungai dengan alat sederhana, KBLI berapa?", ""},
    {"Guru mengaji di rumah dengan imbalan seikhlasnya, kodenya apa?",
     "Gunakan KBLI 85495 dan KBJI 2359, pendidikan keagamaan"},
    {"Responden tukang pijat keliling, tidak ada di daftar", ""},
    {"Buruh bongkar muat di pelabuhan ikan, KBLI angkutan atau perikanan?", ""},
};

// Text shaped like a UUID (8-4-4-4-12 hexadecimal digits).
std::string uuidText(Random &rng)
{
    // A dash goes before each group but the first, when the text is still empty. The digits come
    // from the seeded stream, so a seed repeats its keys.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int group : {8, 4, 4, 4, 12}) {
        if (!out.empty())
            out += '-';
        for (int i = 0; i < group; ++i)
            out += hex[rng.below(16)];
    }
    return out;
}

// Lets a job title stand inside a sentence: "Petani jagung" becomes "Responden petani jagung,
// kodenya apa?". Just a first letter from A to Z changes, so an abbreviation later in the title,
// like "SD", keeps its capitals.
std::string lowerFirst(std::string text)
{
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

Sheet kodeSheet(std::uint64_t seed, const Province &province)
{
    Random rng(seed, "kode");
    SheetWriter s("kode", {"no", "pekerjaan", "kbli", "kbji", "contoh", "catatan", "pertanyaan", "tanggapan",
                           "status", "user"});
    int no = 0;
    for (const Activity &a : activities()) {
        s.newRow();
        s.set("no", std::to_string(++no));
        s.set("pekerjaan", a.pekerjaan);
        s.set("kbli", a.kbli);
        s.set("kbji", a.kbji);
        s.set("contoh", a.contoh);
        s.set("catatan", a.catatan);
        // The answer quotes the business code, so rows without one are left out before any chance
        // is drawn. The flag then fills question, answer, status and user together, or leaves all
        // four empty.
        const bool answered = !a.kbli.empty() && rng.chance(0.06);
        s.set("pertanyaan", answered ? "Responden " + lowerFirst(a.pekerjaan) + ", kodenya apa?" : "");
        s.set("tanggapan", answered ? "Gunakan KBLI " + a.kbli + " dan KBJI " + a.kbji : "");
        s.set("status", answered ? "jawab" : "");
        s.set("user", answered ? rng.pick(province.officers).name : "");
    }
    // These rows belong to no activity, so its columns stay blank and the running number is not
    // used. The status is "tanya" even where an answer is given.
    for (const Asked &q : askedQuestions) {
        s.newRow();
        s.set("no", uuidText(rng));
        s.set("pekerjaan", "");
        s.set("kbli", "");
        s.set("kbji", "");
        s.set("contoh", "");
        s.set("catatan", "");
        s.set("pertanyaan", q.question);
        s.set("tanggapan", q.answer);
        s.set("status", "tanya");
        s.set("user", rng.pick(province.officers).name);
    }
    return s.take();
}

} // namespace demo
