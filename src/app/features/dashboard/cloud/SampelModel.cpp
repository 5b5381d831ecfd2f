#include "app/features/dashboard/cloud/SampelModel.h"

namespace kawero {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kFirstFieldRole = Qt::UserRole + 2; // then one role per Sampel::Field, in order

} // namespace

void SampelModel::setRecords(Records records, Subset subset)
{
    beginResetModel();
    records_ = std::move(records);
    subset_ = std::move(subset);
    endResetModel();
    emit countChanged();
}

const Sampel &SampelModel::at(int row) const
{
    return (*records_)[std::size_t(recordIndex(row))];
}

int SampelModel::count() const
{
    return int(subset_ ? subset_->size() : records_->size());
}

int SampelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SampelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == kIndexRole)
        return recordIndex(index.row());
    const int f = role - kFirstFieldRole;
    if (f < 0 || f >= Sampel::kFieldCount)
        return {};
    const Sampel &household = at(index.row());
    const auto field = Sampel::Field(f);
    if (Sampel::isFlag(field))
        return household.flag(field);
    if (field == Sampel::Field::namaArt)
        return household.namaArt();
    const std::optional<QString> text = household.text(field);
    return text ? QVariant(*text) : QVariant();
}

QHash<int, QByteArray> SampelModel::roleNames() const
{
    QHash<int, QByteArray> names{{kIndexRole, "sampelIndex"}};
    for (int f = 0; f < Sampel::kFieldCount; ++f) {
        const std::string_view key = Sampel::key(Sampel::Field(f));
        names.insert(kFirstFieldRole + f, QByteArray(key.data(), qsizetype(key.size())));
    }
    return names;
}

} // namespace kawero
