#pragma once

#include "data/records/Updating.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace kawero {

// Census blocks as QML sees them: one row per block with a role per Updating field, named by its
// key ("no", "nks", "sPemutakhiran", ...; an absent text is undefined), and what the listing-update
// card shows of it: "judul", "subjudul", "selesai" (the update is done) and "tandaTivaro" (the
// block is also in the second survey's sample).
class UpdatingModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from CloudController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Records = std::shared_ptr<const std::vector<Updating>>;

    using QAbstractListModel::QAbstractListModel;

    void setRecords(Records records);
    Records records() const { return records_; } // the blocks shown, shared

    int count() const { return int(records_->size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    Records records_ = std::make_shared<const std::vector<Updating>>();
};

} // namespace kawero
