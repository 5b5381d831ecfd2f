#pragma once

#include "Households.h"
#include "Sheet.h"

namespace demo {

// The answer columns of "sampel": the enumerator's, checker's and household's answers to the
// questionnaire. Interviewed households have them all; others only the record of a visit that
// found no one, if any. Unset answers stay empty.
void writeAnswers(SheetWriter &sheet, Random &rng, const Household &h, const Block &block, QDate today);

} // namespace demo
