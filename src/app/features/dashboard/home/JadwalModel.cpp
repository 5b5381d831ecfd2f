#include "app/features/dashboard/home/JadwalModel.h"

namespace kawero {

namespace {

enum Role {
    KeteranganRole = Qt::UserRole + 1,
    StatusRole,
    HitungMundurRole,
    WarnaRole,
    TanggalRole,
};

} // namespace

JadwalModel::Card JadwalModel::cardOf(const Jadwal &jadwal, const QDateTime &now)
{
    return {countdown::of(jadwal.tanggal, now), countdown::dateText(jadwal.tanggal.date())};
}

void JadwalModel::setSchedule(std::vector<Jadwal> schedule, const QDateTime &now)
{
    const int before = count();
    beginResetModel();
    schedule_ = std::move(schedule);
    cards_.clear();
    cards_.reserve(schedule_.size());
    for (const Jadwal &jadwal : schedule_)
        cards_.push_back(cardOf(jadwal, now));
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void JadwalModel::recompute(const QDateTime &now)
{
    for (std::size_t i = 0; i < schedule_.size(); ++i) {
        const countdown::Countdown next = countdown::of(schedule_[i].tanggal, now);
        const countdown::Countdown &shown = cards_[i].countdown;
        if (next.text == shown.text && next.status == shown.status && next.urgency == shown.urgency) {
            cards_[i].countdown = next;
            continue;
        }
        cards_[i].countdown = next;
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at, {StatusRole, HitungMundurRole, WarnaRole});
    }
}

int JadwalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant JadwalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Jadwal &jadwal = schedule_[std::size_t(index.row())];
    const Card &card = cards_[std::size_t(index.row())];
    switch (role) {
    case KeteranganRole: return jadwal.keterangan.value_or(QString());
    case StatusRole: return card.countdown.status;
    case HitungMundurRole: return card.countdown.text;
    case WarnaRole: return countdown::colour(card.countdown.urgency);
    case TanggalRole: return card.date;
    default: return {};
    }
}

QHash<int, QByteArray> JadwalModel::roleNames() const
{
    return {
        {KeteranganRole, "keterangan"},
        {StatusRole, "status"},
        {HitungMundurRole, "hitungMundur"},
        {WarnaRole, "warna"},
        {TanggalRole, "tanggal"},
    };
}

} // namespace kawero
