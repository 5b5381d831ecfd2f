#pragma once

#include "data/records/Gk.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kawero {

// A regency's poverty line as QML sees it (absent texts read ""); `known` is false when there is
// none for the chosen officer's regency.
class GkValue {
    Q_GADGET
    QML_VALUE_TYPE(gk)
    Q_PROPERTY(QString kode READ kode CONSTANT)
    Q_PROPERTY(QString kabkota READ kabkota CONSTANT)
    Q_PROPERTY(QString gk2022 READ gk2022 CONSTANT)
    Q_PROPERTY(bool known READ known CONSTANT)
public:
    GkValue() = default;
    explicit GkValue(Gk gk)
        : gk_(std::move(gk))
    {
    }

    QString kode() const { return gk_.kode.value_or(QString()); }
    QString kabkota() const { return gk_.kabkota.value_or(QString()); }
    QString gk2022() const { return gk_.gk2022.value_or(QString()); }
    bool known() const { return gk_ != Gk{}; }

    bool operator==(const GkValue &) const = default;

private:
    Gk gk_;
};

} // namespace kawero
