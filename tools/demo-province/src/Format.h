#pragma once

#include "Province.h"

#include <QDate>

#include <nlohmann/json.hpp>

#include <string>

namespace demo {

using Json = nlohmann::ordered_json;

// value in decimal, zero-padded to width digits.
std::string padded(long long value, int width);
// "-1.2345678, 120.1234567"
std::string formatPosition(Position p);
// "dd-MM-yyyy"
std::string dayText(QDate day);
// "dd-MM-yyyy HH:mm" for the given minute of the day.
std::string timeText(QDate day, int minuteOfDay);
// Days since 1899-12-30, as spreadsheets count dates.
long long serialDay(QDate day);
// A percentage as a spreadsheet holds it: whole numbers without a fraction.
Json percentCell(double percent);
// count / total as a percentage rounded to two decimals; 0 when total is 0.
double percentOf(long long count, long long total);

} // namespace demo
