#pragma once

#include "Progress.h"
#include "Sheet.h"

namespace demo {

// The sheets of the province's organisation and its progress.

// "updating": one row per sampled block of the listing update.
Sheet updatingSheet(const Province &province);
// "petugas": every officer with the progress of the work under them.
Sheet petugasSheet(const Province &province, const ProgressTable &progress);
// "garis kemiskinan": each regency's poverty line.
Sheet povertyLineSheet(const Province &province);
// "kabupaten": each regency's progress.
Sheet kabupatenSheet(const Province &province, const ProgressTable &progress);

} // namespace demo
