#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kawero::numbers {

// The shortest decimal text that reads back as v, in the form a spreadsheet cell or JSON writer
// shows: whole numbers without a point (100), fractions with the digits needed (3.5), exponent
// form only outside 1e-7..1e21.
QString shortest(double v);
std::string shortestUtf8(double v);

// As shortest(), but a whole number keeps one decimal (100.0), as stored officer progress is.
QString shortestWithPoint(double v);

// A whole number as an officer reads it, in thousands groups separated by points: 20.000,
// 1.234.567, -1.500.
QString grouped(long long n);

// Parses a decimal number: optional sign, digits with an optional point and fraction, optional
// exponent; white space around it is allowed (Unicode spaces such as the no-break space too).
// Anything else (empty text included) gives nothing.
std::optional<double> parseDecimal(std::string_view text);

} // namespace kawero::numbers
