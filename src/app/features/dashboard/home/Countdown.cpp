#include "app/features/dashboard/home/Countdown.h"

#include <QLocale>

#include <cstdlib>

namespace kawero::countdown {

namespace {

constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kDayMs = 24 * kHourMs;

} // namespace

Countdown of(const QDateTime &tanggal, const QDateTime &now)
{
    const QDateTime deadline(tanggal.date().addDays(1), QTime(0, 0), tanggal.timeSpec());
    const qint64 left = now.msecsTo(deadline);
    Countdown c;
    c.days = left / kDayMs; // integer division truncates toward zero
    c.hours = left / kHourMs;
    c.passed = left < 0;
    c.status = c.passed ? QStringLiteral("Lewat") : QStringLiteral("Tinggal");
    c.text = c.days != 0 ? QString::number(std::llabs(c.days)) + QStringLiteral(" Hari")
                         : QString::number(std::llabs(c.hours)) + QStringLiteral(" Jam");
    if (c.passed)
        c.urgency = Urgency::Passed;
    else if (c.days >= 4)
        c.urgency = Urgency::Far;
    else if (c.days >= 2)
        c.urgency = Urgency::Near;
    else
        c.urgency = Urgency::Imminent;
    return c;
}

QColor colour(Urgency urgency)
{
    switch (urgency) {
    case Urgency::Passed: return QColor(0xE5, 0x39, 0x35);   // red
    case Urgency::Far: return QColor(0x43, 0xA0, 0x47);      // green
    case Urgency::Near: return QColor(0xFB, 0x8C, 0x00);     // orange
    case Urgency::Imminent: return QColor(0x1E, 0x88, 0xE5); // blue
    }
    return {};
}

QString dateText(const QDate &day)
{
    // The pattern of the "yMEd" date skeleton in Indonesian; the day names come with Qt's own
    // locale data, so nothing has to be loaded before the first card is drawn.
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return indonesian.toString(day, QStringLiteral("ddd, d/M/yyyy"));
}

} // namespace kawero::countdown
