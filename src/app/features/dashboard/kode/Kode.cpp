#include "app/features/dashboard/kode/Kode.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Kode>, 10> kFields{{
    {"no", Kind::OptionalText, &Kode::no},
    {"pekerjaan", Kind::OptionalText, &Kode::pekerjaan},
    {"kbli", Kind::OptionalText, &Kode::kbli},
    {"kbji", Kind::OptionalText, &Kode::kbji},
    {"contoh", Kind::OptionalText, &Kode::contoh},
    {"catatan", Kind::OptionalText, &Kode::catatan},
    {"pertanyaan", Kind::OptionalText, &Kode::pertanyaan},
    {"tanggapan", Kind::OptionalText, &Kode::tanggapan},
    {"status", Kind::OptionalText, &Kode::status},
    {"user", Kind::OptionalText, &Kode::user},
}};

} // namespace

std::vector<Kode> Kode::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

} // namespace kawero
