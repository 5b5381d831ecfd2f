#pragma once

#include "app/session/PetugasValue.h"
#include "data/records/Petugas.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kawero {

// The officer list as QML sees it: one row per officer with a role per field ("nama",
// "status", ...), and "petugas", the officer as a value to hand back to the controller.
class PetugasModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from CloudController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the list (one model reset).
    void setOfficers(std::vector<Petugas> officers);
    const std::vector<Petugas> &officers() const { return officers_; }

    int count() const { return int(officers_.size()); }
    // The officer at row, or the empty officer out of range.
    Q_INVOKABLE kawero::PetugasValue get(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<Petugas> officers_;
};

} // namespace kawero
