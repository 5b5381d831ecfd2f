#pragma once

#include "Households.h"

#include <vector>

namespace demo {

// Percentages (0..100, two decimals) of the work done, each over the officer's or regency's
// blocks (listing update) or households (every later stage).
struct Progress {
    double pemutakhiran = 0; // blocks listed
    double pencacahan = 0;   // households interviewed
    double pemeriksaan = 0;  // examined by the checker
    double dokClean = 0;     // documents cleaned
    double terima = 0;       // documents received by the office
    double olah = 0;         // processed
};

struct ProgressTable {
    std::vector<Progress> officers;  // by Province::officers index; a supervisor's is the regency's
    std::vector<Progress> regencies; // by Province::regencies index
};

ProgressTable measureProgress(const Province &province, const std::vector<Household> &households);

} // namespace demo
