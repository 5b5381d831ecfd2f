#pragma once

#include "Sheet.h"

namespace demo {

// "jadwal": the fieldwork milestones around today, dates as spreadsheet serial days. Three have
// passed (20, 3 and 1 days ago); the others fall today and 1, 3, 5 and 30 days ahead.
Sheet jadwalSheet(QDate today);

} // namespace demo
