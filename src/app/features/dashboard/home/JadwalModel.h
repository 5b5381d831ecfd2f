#pragma once

#include "app/features/dashboard/home/Countdown.h"
#include "app/features/dashboard/home/Jadwal.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kawero {

// The schedule as its cards show it, one row per milestone in list order: the title, the
// countdown to the end of the milestone's day seen at the time of the last recompute, the card's
// colour and the date.
class JadwalModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from HomeController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the schedule (one model reset), its countdowns seen at now.
    void setSchedule(std::vector<Jadwal> schedule, const QDateTime &now);
    // The countdowns seen at now; rows whose card changes are reported as changed.
    void recompute(const QDateTime &now);

    const std::vector<Jadwal> &schedule() const { return schedule_; }
    const countdown::Countdown &countdownAt(int row) const { return cards_[std::size_t(row)].countdown; }
    int count() const { return int(schedule_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Card {
        countdown::Countdown countdown;
        QString date;
    };
    static Card cardOf(const Jadwal &jadwal, const QDateTime &now);

    std::vector<Jadwal> schedule_;
    std::vector<Card> cards_;
};

} // namespace kawero
