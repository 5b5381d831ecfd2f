#pragma once

#include <string>
#include <vector>

namespace demo {

enum class Sector { Farming, Fishing, Industry, Trade, Services };

// A main activity with its business classification (KBLI, five digits, empty where it depends
// on the workplace) and occupation (KBJI, four digits) codes.
struct Activity {
    std::string pekerjaan;
    std::string kbli;
    std::string kbji;
    std::string contoh;  // an example of the work, may be empty
    std::string catatan; // a coding note, may be empty
    Sector sector = Sector::Services;
};

// The reference list the "kode" sheet shows and the interview answers draw from; the same for
// every seed. Every pekerjaan is distinct.
const std::vector<Activity> &activities();

} // namespace demo
