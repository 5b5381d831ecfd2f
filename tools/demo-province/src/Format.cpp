/*
 * Turns numbers, dates and positions into the text and cell values that the sheets hold, with no
 * state of its own.
 */
#include "Format.h"

#include <cmath>

namespace demo {

std::string padded(long long value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string formatPosition(Position p)
{
    // Coordinates are whole numbers of 1/10000000 degree. The sign is written apart because
    // integer division would lose it below one degree: -5000000 must give "-0.5000000".
    const auto degrees = [](std::int64_t v) {
        const std::int64_t magnitude = v < 0 ? -v : v;
        return std::string(v < 0 ? "-" : "") + std::to_string(magnitude / 10000000) + "."
            + padded(magnitude % 10000000, 7);
    };
    return degrees(p.lat) + ", " + degrees(p.lon);
}

std::string dayText(QDate day)
{
    return padded(day.day(), 2) + "-" + padded(day.month(), 2) + "-" + padded(day.year(), 4);
}

std::string timeText(QDate day, int minuteOfDay)
{
    return dayText(day) + " " + padded(minuteOfDay / 60, 2) + ":" + padded(minuteOfDay % 60, 2);
}

long long serialDay(QDate day)
{
    return QDate(1899, 12, 30).daysTo(day);
}

Json percentCell(double percent)
{
    if (percent == std::floor(percent))
        return static_cast<long long>(percent);
    return percent;
}

double percentOf(long long count, long long total)
{
    if (total == 0)
        return 0;
    // Scaling by 10000 before rounding keeps two decimals: 1 of 3 gives 3333.33, then 3333, then
    // 33.33.
    return std::round(static_cast<double>(count) * 10000.0 / static_cast<double>(total)) / 100.0;
}

} // namespace demo
