/*
 * Defines the three workbooks as constant tables, each column pairing a header with a function
 * that draws its text from a record. The accessors at the end wrap a table with its file name,
 * title and layout flags; the writer then reads columns left to right, so the order of rows here
 * is the order of columns in the sheet. The kabkotaOf overloads let the two code columns serve
 * both record types.
 */
#include "app/features/dashboard/cloud/export/Templates.h"

#include <array>

namespace kawero::workbooks {

namespace {

constexpr const char *kPemutakhiranTitle = "Data Progress Pemutakhiran Rumah Tangga";

// Characters 1-2 and 3-4 of the regency code; the export checks its length first.
template <class Record>
std::optional<QString> provinceCode(const Record &record)
{
    return kabkotaOf(record).value_or(QString()).left(2);
}

// A code "3201" gives "32" in the province column and "01" here. Both stay text, so the leading
// zero survives.
template <class Record>
std::optional<QString> regencyCode(const Record &record)
{
    return kabkotaOf(record).value_or(QString()).mid(2, 2);
}

// Keeps a missing value missing rather than making it an empty string, because the required check
// stops an export only on a missing value.
std::optional<QString> lowered(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return text->toLower();
}

using Household = Column<Sampel>;
using Block = Column<Updating>;

// The array size must equal the number of rows: a surplus element would have a null value
// function, which the writer calls for each record.
const std::array<Household, 9> kPencacahan{{
    {"kode prop [2 digit]", &provinceCode<Sampel>},
    {"kode kab [2 digit]", &regencyCode<Sampel>},
    {"kode NKS  [6 digit]", [](const Sampel &h) { return h.nks(); }},
    {"No Urut Ruta  [max: 2 digit]", [](const Sampel &h) { return h.ruta(); }},
    {"Sudah Selesai? [sudah / belum]", [](const Sampel &h) { return h.sPencacahan(); }},
    {"Jumlah Anggota Rumah Tangga (ART)", [](const Sampel &h) { return h.art(); }},
    // The households carry no count of members calming their minds: the column is left for the
    // supervisor to fill in, rather than holding a text that is not a count.
    {"Jumlah ART umur 10 tahun ke atas yang melakukan kegiatan untuk menenangkan hati/ pikiran?",
     [](const Sampel &) -> std::optional<QString> { return std::nullopt; }},
    {"Jumlah komoditas makanan", [](const Sampel &h) { return h.komoditasMakan(); }},
    {"Jumlah Komoditas Non Makanan", [](const Sampel &h) { return h.komoditasNonmakan(); }},
}};

// The trailing true marks the status as required, so one household without it stops the whole
// export.
const std::array<Household, 5> kPemeriksaan{{
    {"kode prop [2 digit]", &provinceCode<Sampel>},
    {"kode kab [2 digit]", &regencyCode<Sampel>},
    {"kode NKS  [6 digit]", [](const Sampel &h) { return h.nks(); }},
    {"No Urut Ruta  [max: 2 digit]", [](const Sampel &h) { return h.ruta(); }},
    {"Sudah Selesai? [sudah / belum]", [](const Sampel &h) { return lowered(h.sPemeriksaan()); }, true},
}};

const std::array<Block, 7> kMutakhir{{
    {"kode prop [2 digit]", &provinceCode<Updating>},
    {"kode kab [2 digit]", &regencyCode<Updating>},
    {"kode NKS  [6 digit]", [](const Updating &b) { return b.nks; }},
    {"Sudah Selesai 1 BS? [sudah/belum]", [](const Updating &b) { return lowered(b.sPemutakhiran); }, true},
    {"Jumlah Keluarga Sebelum Pemutakhiran", [](const Updating &b) { return b.keluargaAwal; }},
    {"Jumlah Keluarga Hasil Pemutakhiran", [](const Updating &b) { return b.keluargaUpdate; }},
    {"Jumlah Rumah Tangga Hasil Pemutakhiran", [](const Updating &b) { return b.rutaUpdate; }},
}};

} // namespace

std::optional<QString> kabkotaOf(const Sampel &household)
{
    return household.kabkota();
}

std::optional<QString> kabkotaOf(const Updating &block)
{
    return block.kabkota;
}

// The table is static and its span points at a namespace-level array, so the reference stays valid
// for an export still running on another thread.
const Template<Sampel> &pencacahan()
{
    static const Template<Sampel> t{"template_cacah.xls", kPemutakhiranTitle, true, false, kPencacahan};
    return t;
}

const Template<Sampel> &pemeriksaan()
{
    static const Template<Sampel> t{"template_periksa.xls", "Data Progress Pemeriksaan Kuesioner Lumbara", true,
                                    false, kPemeriksaan};
    return t;
}

const Template<Updating> &mutakhir()
{
    // With the title in A1 only, fitting widens just column A.
    static const Template<Updating> t{"template_mutakhir.xlsx", kPemutakhiranTitle, false, true, kMutakhir};
    return t;
}

} // namespace kawero::workbooks
