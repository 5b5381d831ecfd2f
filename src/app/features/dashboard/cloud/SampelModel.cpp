#include "app/features/dashboard/cloud/SampelModel.h"

#include "app/features/dashboard/cloud/cards/CardText.h"

namespace kawero {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kFirstFieldRole = Qt::UserRole + 2; // then one role per Sampel::Field, in order
// The cards' roles, after the fields'.
enum CardRole {
    JudulRole = kFirstFieldRole + Sampel::kFieldCount,
    SubjudulRole,
    DicacahRole,
    DiperiksaRole,
    JudulMiskinRole,
    SubjudulMiskinRole,
};

const QString kSudah = QStringLiteral("Sudah");

QVariant cardData(const Sampel &household, int role, bool pml)
{
    switch (role) {
    case JudulRole: return cardtext::judulRuta(household);
    case SubjudulRole: return cardtext::subjudulRuta(household, pml);
    case DicacahRole: return household.sPencacahan() == kSudah;
    case DiperiksaRole: return household.sPemeriksaan() == kSudah;
    case JudulMiskinRole: return cardtext::judulMiskin(household);
    case SubjudulMiskinRole: return cardtext::subjudulMiskin(household);
    default: return {};
    }
}

} // namespace

void SampelModel::setRecords(Records records, Subset subset)
{
    beginResetModel();
    records_ = std::move(records);
    subset_ = std::move(subset);
    endResetModel();
    emit countChanged();
}

void SampelModel::setPml(bool pml)
{
    if (pml == pml_)
        return;
    pml_ = pml;
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {SubjudulRole});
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
    const Sampel &household = at(index.row());
    if (role >= JudulRole)
        return cardData(household, role, pml_);
    const int f = role - kFirstFieldRole;
    if (f < 0)
        return {};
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
    names.insert(JudulRole, "judul");
    names.insert(SubjudulRole, "subjudul");
    names.insert(DicacahRole, "dicacah");
    names.insert(DiperiksaRole, "diperiksa");
    names.insert(JudulMiskinRole, "judulMiskin");
    names.insert(SubjudulMiskinRole, "subjudulMiskin");
    return names;
}

} // namespace kawero
