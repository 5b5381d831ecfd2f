#include "app/features/dashboard/home/Jadwal.h"

namespace kawero {

namespace {

// Further than this from 1899 no day lies within the years 1 to 9999.
constexpr qint64 kMaxSerialDays = 4'000'000;

[[noreturn]] void notADay(std::string_view text)
{
    throw RecordError("field \"tanggal\": \"" + std::string(text) + "\" is not a whole day number");
}

} // namespace

QDate Jadwal::serialDay(std::string_view text)
{
    const QString trimmed = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        negative = trimmed[i++] == QLatin1Char('-');
    if (i == trimmed.size())
        notADay(text);
    qint64 days = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            notADay(text);
        days = days * 10 + (c.unicode() - '0');
        if (days > kMaxSerialDays)
            notADay(text);
    }
    // Counted on the calendar, not as a span of time from 1899: the zone's offset then (Jakarta
    // kept +7:07:12) would otherwise pull every date to the evening before.
    const QDate day = QDate(1899, 12, 30).addDays(negative ? -days : days);
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        notADay(text);
    return day;
}

QDateTime Jadwal::localMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

std::vector<Jadwal> Jadwal::fromRows(const RowTable &rows)
{
    const int no = rows.column("no");
    const int tanggal = rows.column("tanggal");
    const int keterangan = rows.column("keterangan");
    if (tanggal < 0 && rows.rowCount() > 0)
        throw RecordError("field \"tanggal\" is missing");
    const auto text = [&rows](int row, int column) -> std::optional<QString> {
        if (column < 0)
            return std::nullopt;
        return fields::optionalText(rows.cell(row, column));
    };
    std::vector<Jadwal> out;
    out.reserve(std::size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r)
        out.push_back({text(r, no), localMidnight(serialDay(rows.cell(r, tanggal))), text(r, keterangan)});
    return out;
}

} // namespace kawero
