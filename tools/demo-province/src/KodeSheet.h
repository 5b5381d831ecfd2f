#pragma once

#include "Province.h"
#include "Sheet.h"

namespace demo {

// "kode": the reference list of activities with their KBLI and KBJI codes, numbered "1", "2", …
// (status "", or "jawab" for a row that answered an officer's question), followed by officers'
// open questions (status "tanya", keyed by a UUID), some already answered.
Sheet kodeSheet(std::uint64_t seed, const Province &province);

} // namespace demo
