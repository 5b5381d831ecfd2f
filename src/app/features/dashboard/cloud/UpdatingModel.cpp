#include "app/features/dashboard/cloud/UpdatingModel.h"

#include "app/features/dashboard/cloud/cards/CardText.h"

#include <variant>

namespace kawero {

namespace {

// One role per field of a census block, named by its key.
constexpr int kFirstRole = Qt::UserRole + 1;
// The card's roles, after the fields'.
enum CardRole {
    JudulRole = Qt::UserRole + 100,
    SubjudulRole,
    SelesaiRole,
    TandaTivaroRole,
};

QVariant cardData(const Updating &block, int role)
{
    switch (role) {
    case JudulRole: return cardtext::judulBlok(block);
    case SubjudulRole: return cardtext::subjudulBlok(block);
    case SelesaiRole: return block.sPemutakhiran == QStringLiteral("Sudah");
    case TandaTivaroRole: return block.tivaro == QStringLiteral("Y");
    default: return {};
    }
}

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
    if (!index.isValid() || index.row() >= count())
        return {};
    const Updating &block = (*records_)[std::size_t(index.row())];
    if (role >= JudulRole)
        return cardData(block, role);
    const auto mapping = Updating::mapping();
    const int c = role - kFirstRole;
    if (c < 0 || c >= int(mapping.size()))
        return {};
    const std::optional<QString> &text = block.*std::get<std::optional<QString> Updating::*>(mapping[std::size_t(c)].member);
    return text ? QVariant(*text) : QVariant();
}

QHash<int, QByteArray> UpdatingModel::roleNames() const
{
    QHash<int, QByteArray> names;
    const auto mapping = Updating::mapping();
    for (std::size_t c = 0; c < mapping.size(); ++c)
        names.insert(kFirstRole + int(c), QByteArray(mapping[c].key.data(), qsizetype(mapping[c].key.size())));
    names.insert(JudulRole, "judul");
    names.insert(SubjudulRole, "subjudul");
    names.insert(SelesaiRole, "selesai");
    names.insert(TandaTivaroRole, "tandaTivaro");
    return names;
}

} // namespace kawero
