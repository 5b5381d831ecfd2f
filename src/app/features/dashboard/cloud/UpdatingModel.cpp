#include "app/features/dashboard/cloud/UpdatingModel.h"

#include <array>

namespace kawero {

namespace {

struct Column {
    const char *name;
    std::optional<QString> Updating::*member;
};

constexpr std::array<Column, 13> kColumns{{
    {"no", &Updating::no},
    {"kabkota", &Updating::kabkota},
    {"nks", &Updating::nks},
    {"kodePcl", &Updating::kodePcl},
    {"kodePml", &Updating::kodePml},
    {"sPemutakhiran", &Updating::sPemutakhiran},
    {"keluargaAwal", &Updating::keluargaAwal},
    {"keluargaUpdate", &Updating::keluargaUpdate},
    {"rutaUpdate", &Updating::rutaUpdate},
    {"desa", &Updating::desa},
    {"bs", &Updating::bs},
    {"sls", &Updating::sls},
    {"tivaro", &Updating::tivaro},
}};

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
    const int c = role - kFirstRole;
    if (!index.isValid() || index.row() >= count() || c < 0 || c >= int(kColumns.size()))
        return {};
    const std::optional<QString> &text = (*records_)[std::size_t(index.row())].*kColumns[std::size_t(c)].member;
    return text ? QVariant(*text) : QVariant();
}

QHash<int, QByteArray> UpdatingModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        names.insert(kFirstRole + int(c), kColumns[c].name);
    return names;
}

} // namespace kawero
