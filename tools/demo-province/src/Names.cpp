/*
 * Composes names for people and villages from fixed word lists, with every choice drawn from the
 * caller's random stream. The same stream in the same state gives the same name, so a change to a
 * list or to the order of draws can change the data made for a seed. Nothing here prevents two
 * people or villages from sharing a name.
 */
#include "Names.h"

#include <vector>

namespace demo {

namespace {

const std::vector<std::string> maleFirst = {
    "Muhammad", "Ahmad", "Abdul", "Andi", "Baso", "Rahmat", "Syamsul", "Ridwan", "Hasan",
    "Yusuf", "Arifin", "Jufri", "Hamzah", "Sudirman", "Nasrullah", "Amiruddin", "Kamaruddin",
    "Basri", "Darwis", "Fajar", "Irfan", "Rudi", "Agus", "Budi", "Hendra", "Yohanis", "Markus",
    "Daniel", "Samuel", "Petrus", "Ismail", "Iskandar", "Anwar", "Zainal", "Muhlis", "Taufik",
    "Wahyu", "Arman", "Syahrir", "Rizki", "Dimas", "Alif", "Fadil", "Aditya", "Ilham", "Reza"};

const std::vector<std::string> femaleFirst = {
    "Siti", "Nurhayati", "Hasnah", "Rosmiati", "Nurjannah", "Hadijah", "Sitti", "Rahmawati",
    "Fatimah", "Aisyah", "Sri", "Wahyuni", "Dewi", "Kartini", "Marlina", "Yuliana", "Maria",
    "Agustina", "Hasmawati", "Irmawati", "Suriani", "Nurlina", "Ratna", "Juliati", "Megawati",
    "Salmah", "Halimah", "Mardiana", "Nurul", "Asriani", "Nabila", "Aulia", "Putri", "Zahra",
    "Salsabila", "Anisa", "Indah", "Ayu"};

const std::vector<std::string> maleSecond = {
    "Hamid", "Rahman", "Saleh", "Latif", "Malik", "Tahir", "Hakim", "Mappa", "Rasyid", "Karim",
    "Usman", "Salam", "Amir", "Jamal", "Palallo", "Tandi", "Lamba", "Syarifuddin", "Nur",
    "Ramadhan", "Saputra", "Pratama", "Kurniawan", "Hidayat", "Gunawan", "Setiawan"};

const std::vector<std::string> femaleSecond = {
    "Aminah", "Aisyah", "Rahma", "Nur", "Handayani", "Lestari", "Wulandari", "Sari", "Fitriani",
    "Ramadhani", "Safitri", "Pertiwi", "Rukmini", "Mawar", "Hasanah", "Syamsiah"};

const std::vector<std::string> villageFirst = {
    "Sumber", "Tanjung", "Bonto", "Padang", "Batu", "Bukit", "Lembang", "Tana", "Mekar",
    "Sido", "Lamba", "Pao", "Sungai", "Toli", "Kampung", "Lembah", "Ujung", "Karang"};

const std::vector<std::string> villageSecond = {
    "Jaya", "Makmur", "Baru", "Indah", "Sari", "Harapan", "Raya", "Lestari", "Mulya", "Tengah",
    "Utara", "Selatan", "Timur", "Barat", "Asri", "Permai", "Sejahtera", "Damai"};

} // namespace

// About three in ten people have a single name. Both parts come from lists for the same sex, as in
// "Ahmad Rahman" or "Siti Lestari".
std::string personName(Random &rng, bool male)
{
    std::string name = rng.pick(male ? maleFirst : femaleFirst);
    if (rng.chance(0.7))
        name += " " + rng.pick(male ? maleSecond : femaleSecond);
    return name;
}

std::string headName(Random &rng, bool male)
{
    // About one head in twenty bears the title of a hajj pilgrim, "H." for a man and "Hj." for a
    // woman. It becomes part of the name itself, so it also shows in the member list.
    const bool hajj = rng.chance(0.05);
    const std::string name = personName(rng, male);
    if (!hajj)
        return name;
    return (male ? "H. " : "Hj. ") + name;
}

std::string villageName(Random &rng)
{
    std::string name = rng.pick(villageFirst) + " " + rng.pick(villageSecond);
    // The two lists of 18 words give 324 pairs; about 8 names in 100 also get a numeral, " I" or "
    // II" equally often.
    if (rng.chance(0.08))
        name += rng.chance(0.5) ? " I" : " II";
    return name;
}

// Works on a copy and changes only a to z: "Hj. Siti" becomes "HJ. SITI", with spaces and dots
// kept.
std::string upperCase(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace demo
