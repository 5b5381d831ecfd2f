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

std::string format(double v, bool wholeWithPoint)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0)
        return wholeWithPoint ? "0.0" : "0";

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
    return out;
}

// Length of the white space character that text starts with (ASCII blanks, and the Unicode
// spaces and separators a pasted cell may carry, such as the no-break space), or 0.
std::size_t leadingSpace(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned c = byte(0);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) // U+0085, U+00A0
        return 2;
    if (c == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) // U+1680
        return 3;
    if (c == 0xE2 && byte(1) == 0x80 && (byte(2) <= 0x8A || byte(2) == 0xA8 || byte(2) == 0xA9 || byte(2) == 0xAF))
        return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) // U+205F
        return 3;
    if (c == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) // U+3000
        return 3;
    return 0;
}

// Length of the white space character that text ends with, or 0.
std::size_t trailingSpace(std::string_view text)
{
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
        if (leadingSpace(text.substr(text.size() - n)) == n)
            return n;
    return 0;
}

} // namespace

QString shortest(double v)
{
    return QString::fromStdString(format(v, false));
}

std::string shortestUtf8(double v)
{
    return format(v, false);
}

QString shortestWithPoint(double v)
{
    return QString::fromStdString(format(v, true));
}

QString grouped(long long n)
{
    const std::string digits = std::to_string(n);
    const std::size_t first = n < 0 ? 1 : 0;
    std::string out = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); ++i) {
        if (i > first && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return QString::fromStdString(out);
}

std::optional<double> parseDecimal(std::string_view text)
{
    while (const std::size_t n = leadingSpace(text))
        text.remove_prefix(n);
    while (const std::size_t n = trailingSpace(text))
        text.remove_suffix(n);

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
