#pragma once

#include "data/records/Sampel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace kawero {

// Households as QML sees them: one row per household with a role per Sampel field (named by its
// key: "no", "namaRuta", "balita", "namaArt", ...; an absent text is undefined), "sampelIndex", the
// household's place in the officer's list, and what the sample tab's cards show of it: "judul" and
// "subjudul" on the interview card, "dicacah" (interviewed) and "diperiksa" (checked), "judulMiskin"
// and "subjudulMiskin" on the poverty card. Roles are read from the shared row table when a view
// asks; nothing is copied per household.
class SampelModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from CloudController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Records = std::shared_ptr<const std::vector<Sampel>>;
    using Subset = std::shared_ptr<const std::vector<int>>;

    using QAbstractListModel::QAbstractListModel;

    // Shows records, or only those at the positions of subset (in its order) when one is given.
    void setRecords(Records records, Subset subset = nullptr);
    // Whether the interview card's subtitle names each household's enumerator (for a checker).
    void setPml(bool pml);
    // The households shown, in order.
    const Sampel &at(int row) const;
    // The list shown, shared: the records and, when only some of them are shown, their positions.
    Records records() const { return records_; }
    Subset subset() const { return subset_; }

    int count() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    int recordIndex(int row) const { return subset_ ? (*subset_)[std::size_t(row)] : row; }

    Records records_ = std::make_shared<const std::vector<Sampel>>();
    Subset subset_;
    bool pml_ = false;
};

} // namespace kawero
