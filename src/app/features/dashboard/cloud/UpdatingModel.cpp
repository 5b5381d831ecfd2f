#include "app/features/dashboard/cloud/UpdatingModel.h"

#include <variant>

namespace kawero {

namespace {

// One role per field of a census block, named by its key.
constexpr int kFirstRole = Qt::UserRole + 1;

} // namespace

void UpdatingModel::setRecords(Records records)
{
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
    emit countChanged();
}

int UpdatingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant UpdatingModel::data(const QModelIndex &index, int role) const
{
    const auto mapping = Updating::mapping();
    const int c = role - kFirstRole;
    if (!index.isValid() || index.row() >= count() || c < 0 || c >= int(mapping.size()))
        return {};
    const Updating &block = (*records_)[std::size_t(index.row())];
    const std::optional<QString> &text = block.*std::get<std::optional<QString> Updating::*>(mapping[std::size_t(c)].member);
    return text ? QVariant(*text) : QVariant();
}

QHash<int, QByteArray> UpdatingModel::roleNames() const
{
    QHash<int, QByteArray> names;
    const auto mapping = Updating::mapping();
    for (std::size_t c = 0; c < mapping.size(); ++c)
        names.insert(kFirstRole + int(c), QByteArray(mapping[c].key.data(), qsizetype(mapping[c].key.size())));
    return names;
}

} // namespace kawero
