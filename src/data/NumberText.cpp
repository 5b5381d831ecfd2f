#include "data/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kawero::numbers {

namespace {

// Decimal digits and exponent of the shortest round-trip form: v = 0.d1d2...dk * 10^n.
struct Digits {
    std::string digits;
    int n = 0;
};

Digits shortestDigits(double a)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    (void)ec;
    const std::string s(buf, end);
    const auto e = s.find('e');
    Digits d;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    d.n = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

QString format(double v, bool wholeWithPoint)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (v == 0)
        return wholeWithPoint ? QStringLiteral("0.0") : QStringLiteral("0");

    std::string out = v < 0 ? "-" : "";
    const Digits d = shortestDigits(std::fabs(v));
    const int k = int(d.digits.size());
    const int n = d.n;
    if (k <= n && n <= 21) {
        out += d.digits + std::string(size_t(n - k), '0');
        if (wholeWithPoint)
            out += ".0";
    } else if (0 < n && n <= 21) {
        out += d.digits.substr(0, size_t(n)) + "." + d.digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(size_t(-n), '0') + d.digits;
    } else {
        out += d.digits.substr(0, 1);
        if (k > 1)
            out += "." + d.digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return QString::fromStdString(out);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

QString shortest(double v)
{
    return format(v, false);
}

QString shortestWithPoint(double v)
{
    return format(v, true);
}

std::optional<double> parseDecimal(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Validate the grammar first: from_chars alone would accept "inf", "nan" and hex forms.
    size_t i = 0;
    const size_t len = text.size();
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    size_t intDigits = 0;
    while (i < len && text[i] >= '0' && text[i] <= '9')
        ++i, ++intDigits;
    size_t fracDigits = 0;
    if (i < len && text[i] == '.') {
        ++i;
        while (i < len && text[i] >= '0' && text[i] <= '9')
            ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < len && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < len && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < len && text[i] >= '0' && text[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != len)
        return std::nullopt;

    double value = 0;
    const auto body = text.substr(start);
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Out of the range of a double (1e400) counts as no number.
    if (ec != std::errc() || ptr != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace kawero::numbers
