#include "app/features/dashboard/cloud/PetugasModel.h"

namespace kawero {

namespace {

enum Role {
    PetugasRole = Qt::UserRole + 1,
    KodePetugasRole,
    KabkotaRole,
    NamaRole,
    StatusRole,
    KodekabkotaRole,
    PPemutakhiranRole,
    PPencacahanRole,
    PPemeriksaanRole,
    PDokCleanRole,
    PTerimaRole,
    POlahRole,
};

} // namespace

void PetugasModel::setOfficers(std::vector<Petugas> officers)
{
    beginResetModel();
    officers_ = std::move(officers);
    endResetModel();
    emit countChanged();
}

PetugasValue PetugasModel::get(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return PetugasValue(officers_[std::size_t(row)]);
}

int PetugasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PetugasModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PetugasValue officer(officers_[std::size_t(index.row())]);
    switch (role) {
    case PetugasRole: return QVariant::fromValue(officer);
    case KodePetugasRole: return officer.kodePetugas();
    case KabkotaRole: return officer.kabkota();
    case NamaRole: return officer.nama();
    case StatusRole: return officer.status();
    case KodekabkotaRole: return officer.kodekabkota();
    case PPemutakhiranRole: return officer.pPemutakhiran();
    case PPencacahanRole: return officer.pPencacahan();
    case PPemeriksaanRole: return officer.pPemeriksaan();
    case PDokCleanRole: return officer.pDokClean();
    case PTerimaRole: return officer.pTerima();
    case POlahRole: return officer.pOlah();
    default: return {};
    }
}

QHash<int, QByteArray> PetugasModel::roleNames() const
{
    return {
        {PetugasRole, "petugas"},
        {KodePetugasRole, "kodePetugas"},
        {KabkotaRole, "kabkota"},
        {NamaRole, "nama"},
        {StatusRole, "status"},
        {KodekabkotaRole, "kodekabkota"},
        {PPemutakhiranRole, "pPemutakhiran"},
        {PPencacahanRole, "pPencacahan"},
        {PPemeriksaanRole, "pPemeriksaan"},
        {PDokCleanRole, "pDokClean"},
        {PTerimaRole, "pTerima"},
        {POlahRole, "pOlah"},
    };
}

} // namespace kawero
