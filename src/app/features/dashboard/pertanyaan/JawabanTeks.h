#pragma once

#include "data/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The texts of the questionnaire's answers and of what its inputs show: coordinates and their
// degrees form, the number field, the options of a multiple-choice question, dates and times.
// Every number is written and read with "." for decimals, whatever the phone's locale.
namespace kawero::jawaban {

// One value in degrees, minutes and seconds: "-4° 0' 44.44\"" (the seconds rounded to the
// hundredth; 60.00 seconds carry into the minutes, 60 minutes into the degrees).
QString derajat(double value);
// A coordinate's degrees text: the latitude's, ", " and the longitude's.
QString derajatKoordinat(double latitude, double longitude);
// A fix as its coordinate text: each number in the shortest form that reads back the same,
// a whole number with one decimal (120.0), joined by ", ".
QString teksKoordinat(double latitude, double longitude);
// Reads a coordinate text: pieces split at ",", the first the latitude and the second the
// longitude (blanks around each allowed, further pieces ignored). Nothing when there are fewer
// than two pieces or one of them is no number.
std::optional<std::pair<double, double>> bacaKoordinat(const QString &text);

// The number field after an edit: only its digits, without leading zeros, grouped by three with
// ","; the caret stays after the same digit it followed.
struct Angka {
    QString teks;
    int caret = 0;
};
Angka regroup(const QString &edited, int caret);
// The answer a number field's text records: its digits.
QString angkaJawaban(const QString &teks);
// The number field's first text for the stored value: a whole number grouped ("" stays empty: no
// answer yet); nothing for a value that is no whole number.
std::optional<QString> angkaAwal(const QString &stored);

// One option of a multiple-choice question: the code recorded and the label shown.
struct Opsi {
    QString kode;
    QString label;
    bool operator==(const Opsi &) const = default;
};
// The options of a question's `rincian`: the members of a JSON object without its braces, in
// their order. A `rincian` that does not read so gives no options and says why in *why.
std::vector<Opsi> opsi(const QString &rincian, QString *why);

// "dd-MM-yyyy" and "dd-MM-yyyy HH:mm" (24-hour clock).
QString teksTanggal(const QDate &date);
QString teksJam(const QDateTime &time);
std::optional<QDate> bacaTanggal(const QString &text);
std::optional<QDateTime> bacaJam(const QString &text);

// A map as the developer log shows it: {key: value, key: value}.
QString teksPeta(const Json &map);

} // namespace kawero::jawaban
