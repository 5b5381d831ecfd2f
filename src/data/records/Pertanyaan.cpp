#include "data/records/Pertanyaan.h"

#include <algorithm>

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Pertanyaan>, 7> kFields{{
    {"id", Kind::OptionalText, &Pertanyaan::id},
    {"pertanyaan", Kind::OptionalText, &Pertanyaan::pertanyaan},
    {"ketPertanyaan", Kind::OptionalText, &Pertanyaan::ketPertanyaan},
    {"jenisPertanyaan", Kind::OptionalText, &Pertanyaan::jenisPertanyaan},
    {"rincian", Kind::OptionalText, &Pertanyaan::rincian},
    {"keterangan", Kind::OptionalText, &Pertanyaan::keterangan},
    {"petugas", Kind::OptionalText, &Pertanyaan::petugas},
}};

} // namespace

Pertanyaan Pertanyaan::fromJson(const Json &map)
{
    return fields::fromMap(map, kFields, "Pertanyaan");
}

std::vector<Pertanyaan> Pertanyaan::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Pertanyaan>(list);
}

std::vector<Pertanyaan> Pertanyaan::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

Json Pertanyaan::toJson() const
{
    return fields::toMap(*this, kFields);
}

Json Pertanyaan::toJsonList(const std::vector<Pertanyaan> &list)
{
    return recordsToJsonList(list);
}

QStringList Pertanyaan::pilihid(const std::vector<Pertanyaan> &list)
{
    QStringList ids;
    for (const Pertanyaan &p : list)
        ids << p.id.value_or(QString());
    return ids;
}

QStringList Pertanyaan::teksUntuk(const std::vector<Pertanyaan> &list, const QStringList &ids)
{
    QStringList texts;
    for (const QString &id : ids) {
        const auto q = std::find_if(list.begin(), list.end(), [&](const Pertanyaan &p) { return p.id == id; });
        const QString text = q == list.end() ? QString() : q->pertanyaan.value_or(QString()).trimmed();
        texts << (text.isEmpty() ? id : text);
    }
    return texts;
}

} // namespace kawero
