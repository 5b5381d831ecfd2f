#pragma once

#include "data/Json.h"

#include <QString>

#include <string>

namespace kawero::a1 {

// A sheet title as it stands in a range: quoted, with inner quotes doubled ('garis kemiskinan').
QString quotedTitle(const QString &title);
// Column letters of a 1-based column number: 1 -> A, 27 -> AA.
QString columnLetters(int column);

// The text of a cell as read unformatted: text as is, numbers in their shortest form (whole
// numbers without a point, dates as serial day numbers), booleans "true"/"false", empty "".
// Throws SheetsError for anything a cell cannot hold.
std::string cellText(const Json &cell);

// A value written USER_ENTERED, so that it is stored as the app means it: text that would
// otherwise turn into a formula (a leading "=") or lose a leading apostrophe is marked as text.
// Numbers, booleans and null (leave the cell as it is) pass unchanged.
Json enteredValue(const Json &value);

// A row key for column A, written so that it reads back as the same text: a plain number stays a
// number, anything else is stored as text.
Json enteredKey(const QString &key);

} // namespace kawero::a1
