#pragma once

#include "data/records/Petugas.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kawero {

// An officer as QML sees it: a value with the fields of Petugas (absent texts read "", absent
// numbers 0). `chosen` is false for the empty officer, who stands for "no officer chosen yet".
class PetugasValue {
    Q_GADGET
    QML_VALUE_TYPE(petugas)
    Q_PROPERTY(QString kodePetugas READ kodePetugas CONSTANT)
    Q_PROPERTY(QString kabkota READ kabkota CONSTANT)
    Q_PROPERTY(QString nama READ nama CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString kodekabkota READ kodekabkota CONSTANT)
    Q_PROPERTY(double pPemutakhiran READ pPemutakhiran CONSTANT)
    Q_PROPERTY(double pPencacahan READ pPencacahan CONSTANT)
    Q_PROPERTY(double pPemeriksaan READ pPemeriksaan CONSTANT)
    Q_PROPERTY(double pDokClean READ pDokClean CONSTANT)
    Q_PROPERTY(double pTerima READ pTerima CONSTANT)
    Q_PROPERTY(double pOlah READ pOlah CONSTANT)
    Q_PROPERTY(bool chosen READ chosen CONSTANT)
    Q_PROPERTY(bool supervisor READ supervisor CONSTANT)
public:
    PetugasValue() = default;
    explicit PetugasValue(Petugas petugas)
        : p_(std::move(petugas))
    {
    }

    const Petugas &petugas() const { return p_; }

    QString kodePetugas() const { return p_.kodePetugas.value_or(QString()); }
    QString kabkota() const { return p_.kabkota.value_or(QString()); }
    QString nama() const { return p_.nama.value_or(QString()); }
    QString status() const { return p_.status.value_or(QString()); }
    QString kodekabkota() const { return p_.kodekabkota.value_or(QString()); }
    double pPemutakhiran() const { return p_.pPemutakhiran.value_or(0); }
    double pPencacahan() const { return p_.pPencacahan.value_or(0); }
    double pPemeriksaan() const { return p_.pPemeriksaan.value_or(0); }
    double pDokClean() const { return p_.pDokClean.value_or(0); }
    double pTerima() const { return p_.pTerima.value_or(0); }
    double pOlah() const { return p_.pOlah.value_or(0); }
    bool chosen() const { return p_ != Petugas{}; }
    // A supervisor (status exactly "SUPERVISOR") is shown exports in place of the lists.
    bool supervisor() const { return p_.status == QStringLiteral("SUPERVISOR"); }

    bool operator==(const PetugasValue &) const = default;

private:
    Petugas p_;
};

} // namespace kawero
