#include "app/features/dashboard/pertanyaan/JawabanTeks.h"

#include "data/NumberText.h"
#include "data/records/Fields.h"

#include <cmath>

namespace kawero::jawaban {

QString derajat(double value)
{
    const double a = std::fabs(value);
    double d = std::trunc(a);
    double m = std::trunc((a - d) * 60);
    double s = std::round(((a - d) - m / 60) * 3600 * 100) / 100;
    if (s == 60) {
        s = 0;
        m += 1;
        if (m == 60) {
            m = 0;
            d += 1;
        }
    }
    return QStringLiteral("%1%2\u00B0 %3' %4\"")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(numbers::shortest(d), numbers::shortest(m), QString::number(s, 'f', 2));
}

QString derajatKoordinat(double latitude, double longitude)
{
    return derajat(latitude) + QStringLiteral(", ") + derajat(longitude);
}

QString teksKoordinat(double latitude, double longitude)
{
    return numbers::shortestWithPoint(latitude) + QStringLiteral(", ") + numbers::shortestWithPoint(longitude);
}

std::optional<std::pair<double, double>> bacaKoordinat(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() < 2)
        return std::nullopt;
    const std::optional<double> latitude = numbers::parseDecimal(pieces[0].toStdString());
    const std::optional<double> longitude = numbers::parseDecimal(pieces[1].toStdString());
    if (!latitude || !longitude)
        return std::nullopt;
    return std::pair{*latitude, *longitude};
}

namespace {

QString grouped(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits[i]);
    }
    return out;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

Angka regroup(const QString &edited, int caret)
{
    QString digits;
    int before = 0; // digits left of the caret
    for (qsizetype i = 0; i < edited.size(); ++i) {
        if (!isDigit(edited[i]))
            continue;
        digits.append(edited[i]);
        if (i < caret)
            ++before;
    }
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    digits.remove(0, zeros);
    before = std::max<int>(0, before - int(zeros));

    Angka out{grouped(digits), 0};
    for (int seen = 0; seen < before && out.caret < out.teks.size(); ++out.caret)
        if (isDigit(out.teks[out.caret]))
            ++seen;
    return out;
}

QString angkaJawaban(const QString &teks)
{
    QString digits;
    for (const QChar c : teks)
        if (isDigit(c))
            digits.append(c);
    return digits;
}

std::optional<QString> angkaAwal(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return QString(); // no answer yet: the field shows "0" only as its placeholder
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    const QString number = regroup(digits, 0).teks;
    return negative && number != QLatin1String("0") ? QLatin1Char('-') + number : number;
}

std::vector<Opsi> opsi(const QString &rincian, QString *why)
{
    const std::string text = "{ " + rincian.toStdString() + " }";
    Json members;
    try {
        members = Json::parse(text);
    } catch (const Json::parse_error &e) {
        *why = QStringLiteral("rincian bukan anggota objek JSON: ") + QString::fromUtf8(e.what());
        return {};
    }
    std::vector<Opsi> out;
    for (const auto &[code, label] : members.items()) {
        if (label.is_object() || label.is_array() || label.is_null()) {
            *why = QStringLiteral("rincian: label opsi \"%1\" bukan teks").arg(toQString(code));
            return {};
        }
        out.push_back({toQString(code), fields::textForm(label)});
    }
    return out;
}

QString teksTanggal(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QString teksJam(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd-MM-yyyy HH:mm"));
}

std::optional<QDate> bacaTanggal(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDateTime> bacaJam(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy HH:mm"));
    return time.isValid() ? std::optional(time) : std::nullopt;
}

QString teksPeta(const Json &map)
{
    QStringList parts;
    for (const auto &[key, value] : map.items())
        parts << toQString(key) + QStringLiteral(": ") + (value.is_string() ? toQString(value.get<std::string>())
                                                                             : fields::textForm(value));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace kawero::jawaban
