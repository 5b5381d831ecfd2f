#pragma once

#include "Sheet.h"

namespace demo {

// "pertanyaan": the questionnaire, each question naming the "sampel" column of its answer and
// who answers it (PCL, PML or RUTA). A multiple-choice question's "rincian" holds its options
// as the members of a JSON object without the braces: "1": "Sudah", "2": "Belum".
Sheet pertanyaanSheet();

} // namespace demo
