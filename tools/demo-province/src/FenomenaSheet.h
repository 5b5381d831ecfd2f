#pragma once

#include "Province.h"
#include "Sheet.h"

namespace demo {

// "fenomena": a dozen phenomena officers reported from the field in the last weeks, with their
// effect on the employed, income, the unemployed and those outside the labour force ("bak").
Sheet fenomenaSheet(std::uint64_t seed, const Province &province, QDate today);

} // namespace demo
