#include "app/features/dashboard/home/ChoiceList.h"

namespace kawero {

void ChoiceList::setLabels(QStringList labels)
{
    labels_ = std::move(labels);
    search_.clear();
    filter();
}

void ChoiceList::setSearch(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    filter();
}

void ChoiceList::filter()
{
    beginResetModel();
    shown_.clear();
    const QString wanted = search_.trimmed();
    for (int i = 0; i < labels_.size(); ++i)
        if (wanted.isEmpty() || labels_[i].contains(wanted, Qt::CaseInsensitive))
            shown_.push_back(i);
    endResetModel();
    emit countChanged();
}

int ChoiceList::entryAt(int row) const
{
    return row >= 0 && row < count() ? shown_[std::size_t(row)] : -1;
}

int ChoiceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ChoiceList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    return labels_[shown_[std::size_t(index.row())]];
}

QHash<int, QByteArray> ChoiceList::roleNames() const
{
    return {{Qt::DisplayRole, "label"}};
}

} // namespace kawero
