#pragma once

#include "data/records/Fields.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace kawero {

// One row of worksheet "jadwal": a milestone of the fieldwork schedule.
struct Jadwal {
    std::optional<QString> no;         // as stored; absent when the row has no such key
    QDateTime tanggal;                 // local midnight of the milestone's day
    std::optional<QString> keterangan; // what happens that day: the schedule card's title

    // Every row of the worksheet's table, in order. A table without "tanggal", or a "tanggal"
    // that is not a whole day number, fails the whole list (RecordError).
    static std::vector<Jadwal> fromRows(const RowTable &rows);

    // The day a spreadsheet's serial day number stands for: the text is a whole decimal number N
    // (a sign and white space around it allowed), and the day is 30 December 1899 plus N days,
    // counted on the calendar. Anything else (a fraction, the empty text, a day outside the years
    // 1 to 9999) throws RecordError.
    static QDate serialDay(std::string_view text);
    // Midnight, local time, of that day.
    static QDateTime localMidnight(const QDate &day);

    bool operator==(const Jadwal &) const = default;
};

} // namespace kawero
