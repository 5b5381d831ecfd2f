#include "data/records/Sampel.h"

namespace kawero {

namespace {

using fields::Kind;

struct KeyKind {
    std::string_view key;
    Kind kind;
};

// The mapping, in the order of Sampel::Field.
constexpr std::array<KeyKind, Sampel::kFieldCount> kFields{{
    {"no", Kind::OptionalText},
    {"kabkota", Kind::OptionalText},
    {"nks", Kind::OptionalText},
    {"ruta", Kind::OptionalText},
    {"namaRuta", Kind::OptionalText},
    {"kodePcl", Kind::OptionalText},
    {"kodePml", Kind::OptionalText},
    {"sPemutakhiran", Kind::OptionalText},
    {"keluargaAwal", Kind::OptionalText},
    {"keluargaUpdate", Kind::OptionalText},
    {"rutaUpdate", Kind::OptionalText},
    {"sPencacahan", Kind::OptionalText},
    {"sPemeriksaan", Kind::OptionalText},
    {"sOlah", Kind::OptionalText},
    {"sDokClean", Kind::OptionalText},
    {"sMiskin", Kind::OptionalText},
    {"miskin", Kind::OptionalText},
    {"desa", Kind::OptionalText},
    {"bs", Kind::OptionalText},
    {"art", Kind::OptionalText},
    {"komoditasMakan", Kind::OptionalText},
    {"komoditasNonmakan", Kind::OptionalText},
    {"balita", Kind::Flag},
    {"wanitaSubur", Kind::Flag},
    {"supir", Kind::Flag},
    {"berobat", Kind::Flag},
    {"obatSendiri", Kind::Flag},
    {"internet", Kind::Flag},
    {"tabungan", Kind::Flag},
    {"sekolah", Kind::Flag},
    {"hp", Kind::Flag},
    {"pegawai", Kind::Flag},
    {"berusaha", Kind::Flag},
    {"merokok", Kind::Flag},
    {"bermotor", Kind::Flag},
    {"ledeng", Kind::Flag},
    {"bansos", Kind::Flag},
    {"lpg", Kind::Flag},
    {"kb", Kind::Flag},
    {"asuransi", Kind::Flag},
    {"namaArt", Kind::Names},
    {"sls", Kind::OptionalText},
}};

} // namespace

std::string_view Sampel::key(Field field)
{
    return kFields[std::size_t(field)].key;
}

struct Sampel::Rows {
    std::shared_ptr<const RowTable> table;
    std::array<int, Sampel::kFieldCount> columns{};

    explicit Rows(std::shared_ptr<const RowTable> t)
        : table(std::move(t))
    {
        for (int i = 0; i < kFieldCount; ++i)
            columns[std::size_t(i)] = table->column(kFields[std::size_t(i)].key);
    }

    std::optional<std::string_view> cell(int row, Field field) const
    {
        const int c = columns[std::size_t(field)];
        return c < 0 ? std::nullopt : std::optional<std::string_view>(table->cell(row, c));
    }
};

Sampel::Sampel(std::shared_ptr<const Rows> rows, int row)
    : rows_(std::move(rows))
    , row_(row)
{
    // One walk along the row for the eighteen characteristics.
    thread_local std::vector<std::string_view> cells;
    rows_->table->cells(row_, cells);
    for (int i = int(Field::balita); i <= int(Field::asuransi); ++i) {
        const int c = rows_->columns[std::size_t(i)];
        if (c >= 0 && fields::flag(std::optional<std::string_view>(cells[std::size_t(c)])))
            flags_ |= 1u << flagBit(Field(i));
    }
}

Sampel Sampel::fromJson(const Json &map)
{
    fields::requireObject(map, "Sampel");
    // The map's values become one row of texts: a null (absent) value leaves its key out, a flag
    // or name list keeps its value's text form, and a text field must hold text.
    RowTable::Builder builder;
    std::vector<std::string> cells;
    for (const KeyKind &f : kFields) {
        const Json *value = fields::find(map, f.key);
        if (!value || value->is_null())
            continue;
        if (f.kind == Kind::OptionalText)
            cells.push_back(fields::optionalText(value, f.key)->toStdString());
        else
            cells.push_back(fields::textForm(*value).toStdString());
        builder.addCell(f.key);
    }
    builder.startRow();
    for (const std::string &cell : cells)
        builder.addCell(cell);
    return Sampel(std::make_shared<const Rows>(std::make_shared<const RowTable>(builder.finish())), 0);
}

std::vector<Sampel> Sampel::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Sampel>(list);
}

std::vector<Sampel> Sampel::fromRows(std::shared_ptr<const RowTable> rows)
{
    auto shared = std::make_shared<const Rows>(std::move(rows));
    std::vector<Sampel> out;
    out.reserve(std::size_t(shared->table->rowCount()));
    for (int r = 0; r < shared->table->rowCount(); ++r)
        out.push_back(Sampel(shared, r));
    return out;
}

std::optional<QString> Sampel::text(Field field) const
{
    return fields::optionalText(rows_->cell(row_, field));
}

QStringList Sampel::namaArt() const
{
    return fields::nameList(rows_->cell(row_, Field::namaArt));
}

const RowTable &Sampel::table() const
{
    return *rows_->table;
}

bool Sampel::operator==(const Sampel &other) const
{
    if (flags_ != other.flags_ || namaArt() != other.namaArt())
        return false;
    for (int i = 0; i < kFieldCount; ++i)
        if (kFields[std::size_t(i)].kind == Kind::OptionalText && text(Field(i)) != other.text(Field(i)))
            return false;
    return true;
}

} // namespace kawero
