#pragma once

#include "data/Json.h"

#include <QString>

#include <string>
#include <string_view>

namespace kawero::a1 {

// A sheet title as it stands in a range: quoted, with inner quotes doubled ('garis kemiskinan').
QString quotedTitle(const QString &title);
// Column letters of a 1-based column number: 1 -> A, 27 -> AA.
QString columnLetters(int column);

// The text of a cell as read unformatted: text as is, numbers in their shortest form (whole
// numbers without a point, dates as serial day numbers), booleans "true"/"false", empty "".
// Throws SheetsError for anything a cell cannot hold.
std::string cellText(const Json &cell);

// True when the service stores text typed as it is into a cell and reads it back as the same text,
// in every locale: a whole number in canonical form (an optional "-", no leading zero, at most 15
// digits) or "true"/"false". Anything else may be read as a formula ("=", "+", "-"), a date, a
// number with the locale's separators, or lose digits.
bool storedAsTyped(std::string_view text);

// A value written USER_ENTERED, so that it reads back as the text the app wrote: text the
// service stores as typed goes as it is, "" empties the cell, and any other text goes in its text
// form (a leading apostrophe). Numbers, booleans and null (leave the cell as it is) pass unchanged.
Json enteredValue(const Json &value);

// A row key for column A, written by the same rule.
Json enteredKey(const QString &key);

} // namespace kawero::a1
