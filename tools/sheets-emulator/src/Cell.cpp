#include "Cell.h"

#include "Formula.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;

// Integral doubles travel as JSON integers (7301, not 7301.0), as the service writes them.
Json numberJson(double value)
{
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

std::string trimmed(const std::string &text)
{
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    const auto begin = std::find_if(text.begin(), text.end(), notSpace);
    const auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// How a locale reads typed numbers and dates: its decimal and grouping marks, and whether it
// reads day-month-year dates. Indonesian locales write 1.234,5 and 05-09-2022; every other
// locale is read as en_US (1,234.5, and no dates).
struct Typing
{
    char decimal = '.';
    char group = ',';
    bool dayMonthYear = false;
};

Typing typingOf(const std::string &locale)
{
    if (locale == "id" || locale.rfind("id_", 0) == 0)
        return {',', '.', true};
    return {};
}

// Text a person typed that the service reads as a number: sign, digits (grouped by thousands
// with the locale's grouping mark or not), fraction after its decimal mark, exponent.
std::optional<double> typedNumber(const std::string &text, const Typing &typing)
{
    static const std::regex pointDecimals(R"(^[+-]?(\d{1,3}(,\d{3})+|\d*)(\.\d*)?([eE][+-]?\d+)?$)");
    static const std::regex commaDecimals(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d*)(,\d*)?([eE][+-]?\d+)?$)");
    const std::regex &pattern = typing.decimal == ',' ? commaDecimals : pointDecimals;
    std::string candidate = trimmed(text);
    if (!std::regex_match(candidate, pattern) || !std::any_of(candidate.begin(), candidate.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    const auto mantissaEnd = candidate.find_first_of("eE");
    if (std::none_of(candidate.begin(),
                     mantissaEnd == std::string::npos ? candidate.end() : candidate.begin() + long(mantissaEnd),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    candidate.erase(std::remove(candidate.begin(), candidate.end(), typing.group), candidate.end());
    std::replace(candidate.begin(), candidate.end(), typing.decimal, '.');
    if (candidate.front() == '+')
        candidate.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(candidate.data(), candidate.data() + candidate.size(), value);
    if (error != std::errc() || end != candidate.data() + candidate.size() || !std::isfinite(value))
        return std::nullopt;
    return value == 0.0 ? 0.0 : value;
}

// A date typed day first ("05-09-2022", "5/9/2022"), with a time of day or not ("05-09-2022
// 14:07", "... 14:07:30"), as the service keeps it: the days since 30 December 1899 and the
// fraction of the day.
std::optional<double> typedDate(const std::string &text)
{
    static const std::regex pattern(R"(^(\d{1,2})[-/](\d{1,2})[-/](\d{4})(\s+(\d{1,2}):(\d{2})(:(\d{2}))?)?$)");
    std::smatch m;
    const std::string candidate = trimmed(text);
    if (!std::regex_match(candidate, m, pattern))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year(std::stoi(m[3])), month(unsigned(std::stoi(m[2]))), day(unsigned(std::stoi(m[1])))};
    if (!date.ok())
        return std::nullopt;
    const int hours = m[5].matched ? std::stoi(m[5]) : 0;
    const int minutes = m[6].matched ? std::stoi(m[6]) : 0;
    const int seconds = m[8].matched ? std::stoi(m[8]) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    const auto days = (sys_days(date) - sys_days(year(1899) / December / 30)).count();
    return double(days) + double(hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

Cell typedValue(const std::string &text, const Typing &typing)
{
    if (text.empty())
        return std::monostate{};
    if (text.front() == '\'') {
        if (text.size() == 1)
            return std::monostate{};
        return text.substr(1);
    }
    if (text.front() == '=')
        return Formula{text};
    if (const auto number = typedNumber(text, typing))
        return *number;
    if (typing.dayMonthYear) {
        if (const auto date = typedDate(text))
            return *date;
    }
    // A sign before what is no number starts a formula, as it does for a person typing it
    // ("+62 812 3456" shows #ERROR!); the cell keeps it with "=" in front. A sign alone is text.
    if (text.size() > 1 && (text.front() == '+' || text.front() == '-'))
        return Formula{"=" + text};
    const std::string word = lowered(trimmed(text));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return text;
}

Json renderNumber(double value, ValueRender render)
{
    if (render == ValueRender::Formatted)
        return formatNumber(value);
    return numberJson(value);
}

} // namespace

Cell cellFromFile(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return std::monostate{};
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return value.get<double>();
    case Json::value_t::string:
        if (value.get_ref<const std::string &>().empty())
            return std::monostate{};
        return value.get<std::string>();
    case Json::value_t::object:
        if (value.size() == 1 && value.contains("formula") && value["formula"].is_string()) {
            const auto text = value["formula"].get<std::string>();
            if (!text.empty() && text.front() == '=')
                return Formula{text};
        }
        break;
    default: break;
    }
    throw std::invalid_argument("a cell is a string, number, boolean, null or {\"formula\": \"=...\"}");
}

Json cellToFile(const Cell &cell)
{
    return std::visit(
        [](const auto &v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, double>)
                return numberJson(v);
            else if constexpr (std::is_same_v<T, Formula>)
                return Json{{"formula", v.text}};
            else
                return v;
        },
        cell);
}

std::optional<Cell> cellFromInput(const Json &value, ValueInput input, const std::string &locale)
{
    switch (value.type()) {
    case Json::value_t::null: return std::nullopt;
    case Json::value_t::boolean: return Cell(value.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Cell(value.get<double>());
    case Json::value_t::string: {
        const auto text = value.get<std::string>();
        if (input == ValueInput::UserEntered)
            return typedValue(text, typingOf(locale));
        return text.empty() ? Cell(std::monostate{}) : Cell(text);
    }
    default: throw std::invalid_argument(value.is_array() ? "list_value" : "struct_value");
    }
}

Json renderCell(const Cell &cell, ValueRender render)
{
    return std::visit(
        [render](const auto &v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "";
            } else if constexpr (std::is_same_v<T, double>) {
                return renderNumber(v, render);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (render == ValueRender::Formatted)
                    return v ? "TRUE" : "FALSE";
                return v;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                if (render == ValueRender::Formula)
                    return v.text;
                const FormulaValue result = evaluateFormula(v.text);
                if (const double *number = std::get_if<double>(&result))
                    return renderNumber(*number, render);
                return std::get<std::string>(result);
            }
        },
        cell);
}

std::string formatNumber(double value)
{
    if (value == 0.0)
        return "0";
    const double magnitude = std::fabs(value);
    char buffer[64];
    if (magnitude >= 1e15 || magnitude < 1e-10) {
        std::snprintf(buffer, sizeof buffer, "%.5E", value);
        std::string text(buffer);
        const auto e = text.find('E');
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
        const char sign = exponent.front();
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        if (exponent.size() < 2)
            exponent.insert(0, 2 - exponent.size(), '0');
        return mantissa + "E" + sign + exponent;
    }
    // Fifteen significant digits at most, and ten decimals at most.
    const int decimals = std::clamp(14 - int(std::floor(std::log10(magnitude))), 0, 10);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace sheetsemu
