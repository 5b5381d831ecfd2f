#pragma once

#include "data/records/Gk.h"

#include <QString>

#include <optional>
#include <string_view>

namespace kawero {

// The early detection of poverty for one household marked poor: its monthly expenditure per
// person beside the poverty line of the officer's regency, and the advice on what to check next.
// Amounts are whole rupiah, rounded half away from zero and grouped by three digits with ",".
class DeteksiMiskin {
public:
    // Takes gk as the poverty line when it is the line of regency (the chosen officer's regency
    // code); another regency's line, or a line that is no decimal number, stays unknown.
    void bacaGaris(const Gk &gk, const std::optional<QString> &regency);

    // The expenditure per person from a household row's "totalKeluar" and "art", each a whole
    // number (optional sign, digits). When either is missing or not whole, or the quotient has no
    // whole value (no members), the computation fails: gagalHitung() is true, the amount unknown
    // and alasanGagal() says why.
    void hitung(std::optional<std::string_view> totalKeluar, std::optional<std::string_view> art);

    QString garisKemiskinan() const;      // "505,470"; "" while unknown
    QString namaKabkota() const { return namaKabkota_; }
    QString pengeluaranPerKapita() const; // "225"; "" while unknown
    bool gagalHitung() const { return gagalHitung_; }
    QString alasanGagal() const { return alasanGagal_; }

    // "1. Nilai pengeluaran per kapita per bulan: Rp.…", comparing the two amounts as they are
    // shown; without a comparison when either is unknown. Then the commodity counts and the steps.
    QString keterangan(const QString &komoditasMakan, const QString &komoditasNonmakan) const;

private:
    std::optional<long long> garis_;
    std::optional<long long> perKapita_;
    QString namaKabkota_;
    bool gagalHitung_ = false;
    QString alasanGagal_;
};

} // namespace kawero
