#include "app/features/dashboard/cloud/cards/DeteksiMiskin.h"

#include "data/NumberText.h"

#include <charconv>
#include <cmath>

namespace kawero {

namespace {

// A whole number written as an optional sign and decimal digits, and nothing else.
std::optional<long long> wholeNumber(std::string_view text)
{
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-'))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Rounded half away from zero, when the value is a number a long long holds.
std::optional<long long> rounded(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return std::nullopt;
    return std::llround(value);
}

QString amount(const std::optional<long long> &value)
{
    return value ? numbers::grouped(*value) : QString();
}

} // namespace

void DeteksiMiskin::bacaGaris(const Gk &gk, const std::optional<QString> &regency)
{
    garis_.reset();
    namaKabkota_.clear();
    if (!regency || regency->isEmpty() || gk.kode != regency)
        return;
    namaKabkota_ = gk.kabkota.value_or(QString());
    if (gk.gk2022)
        if (const std::optional<double> line = numbers::parseDecimal(gk.gk2022->toStdString()))
            garis_ = rounded(*line);
}

void DeteksiMiskin::hitung(std::optional<std::string_view> totalKeluar, std::optional<std::string_view> art)
{
    perKapita_.reset();
    gagalHitung_ = true;
    if (!totalKeluar || !art) {
        alasanGagal_ = QStringLiteral("the row has no \"%1\"").arg(totalKeluar ? QStringLiteral("art") : QStringLiteral("totalKeluar"));
        return;
    }
    const std::optional<long long> total = wholeNumber(*totalKeluar);
    const std::optional<long long> members = wholeNumber(*art);
    if (!total || !members) {
        const std::string_view wrong = total ? *art : *totalKeluar;
        alasanGagal_ = QStringLiteral("not a whole number: \"%1\"").arg(QString::fromUtf8(wrong.data(), qsizetype(wrong.size())));
        return;
    }
    perKapita_ = rounded(double(*total) / double(*members));
    if (!perKapita_) {
        alasanGagal_ = QStringLiteral("%1 / %2 has no whole value").arg(*total).arg(*members);
        return;
    }
    gagalHitung_ = false;
    alasanGagal_.clear();
}

QString DeteksiMiskin::garisKemiskinan() const
{
    return amount(garis_);
}

QString DeteksiMiskin::pengeluaranPerKapita() const
{
    return amount(perKapita_);
}

QString DeteksiMiskin::keterangan(const QString &komoditasMakan, const QString &komoditasNonmakan) const
{
    const QString garisNama = namaKabkota_.isEmpty() ? QStringLiteral("Garis Kemiskinan")
                                                     : QStringLiteral("Garis Kemiskinan ") + namaKabkota_;
    QString kalimat;
    if (perKapita_ && garis_) {
        const QString banding = *perKapita_ < *garis_    ? QStringLiteral(" lebih kecil dari ")
                                : *perKapita_ == *garis_ ? QStringLiteral(" sama dengan ")
                                                         : QStringLiteral(" lebih besar dari ");
        kalimat = QStringLiteral("1. Nilai pengeluaran per kapita per bulan: Rp.") + amount(perKapita_) + banding
            + garisNama + QStringLiteral(" yaitu Rp.") + amount(garis_);
    } else {
        kalimat = perKapita_ ? QStringLiteral("1. Nilai pengeluaran per kapita per bulan: Rp.") + amount(perKapita_)
                             : QStringLiteral("1. Nilai pengeluaran per kapita per bulan belum dapat dihitung");
        kalimat += QStringLiteral(". ") + garisNama
            + (garis_ ? QStringLiteral(" yaitu Rp.") + amount(garis_) : QStringLiteral(" belum tersedia"));
    }
    return kalimat + QStringLiteral(". Jumlah komoditas makanan: ") + komoditasMakan
        + QStringLiteral(". Jumlah komoditas bukan makanan: ") + komoditasNonmakan
        + QStringLiteral(".\n Cek kembali dokumen, kelengkapan (komoditas yang terisi) dan kewajaran isian dst.\n"
                         "2. Lakukan revisit ke rumah tangga jika diperlukan\n"
                         "3. Tambahkan catatan di Blok Catatan terkait kondisi rumah tangga jika seluruh isian sudah "
                         "sesuai");
}

} // namespace kawero
