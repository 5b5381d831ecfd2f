#pragma once

#include "Households.h"
#include "Sheet.h"

namespace demo {

// "sampel": one row per sampled household, keyed by "no" ("1", "2", …).
Sheet sampelSheet(std::uint64_t seed, const Province &province, const std::vector<Household> &households,
                  QDate today);

} // namespace demo
