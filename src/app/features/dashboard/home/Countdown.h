#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace kawero::countdown {

// How near a milestone's deadline is, which gives its card's colour.
enum class Urgency {
    Passed,   // the deadline has gone: red
    Far,      // four days or more left: green
    Near,     // two or three days left: orange
    Imminent, // less than two days left: blue
};

// What a schedule card shows of the time left until the end of a milestone's day.
struct Countdown {
    qint64 days = 0;  // whole days to the deadline, truncated toward zero (negative: passed)
    qint64 hours = 0; // whole hours, likewise
    bool passed = false;
    QString status; // "Lewat" once the deadline has gone, else "Tinggal"
    QString text;   // "3 Hari" while a whole day remains (or has gone), else "14 Jam"
    Urgency urgency = Urgency::Imminent;
};

// The countdown to the end of the day that starts at tanggal (its local midnight), seen at now.
// The deadline is the next local midnight; it has passed as soon as now is later than it.
Countdown of(const QDateTime &tanggal, const QDateTime &now);

// The card colour of an urgency.
QColor colour(Urgency urgency);

// The date as the schedule card writes it: abbreviated weekday, a comma, day/month/year in
// Indonesian ("Rab, 15/3/2023").
QString dateText(const QDate &day);

} // namespace kawero::countdown
