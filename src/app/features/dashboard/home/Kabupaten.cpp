#include "app/features/dashboard/home/Kabupaten.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Kabupaten>, 6> kFields{{
    {"no", Kind::OptionalText, &Kabupaten::no},
    {"kabkota", Kind::OptionalText, &Kabupaten::kabkota},
    {"pPemutakhiran", Kind::Number, &Kabupaten::pPemutakhiran},
    {"pPencacahan", Kind::Number, &Kabupaten::pPencacahan},
    {"pOlah", Kind::Number, &Kabupaten::pOlah},
    {"pPemeriksaan", Kind::Number, &Kabupaten::pPemeriksaan},
}};

} // namespace

std::vector<Kabupaten> Kabupaten::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

} // namespace kawero
