#pragma once

#include <string>
#include <variant>

namespace sheetsemu {

// The value of a formula: a number, or an error text such as "#NAME?" or "#DIV/0!".
using FormulaValue = std::variant<double, std::string>;

// Reads `formula` ("=...") in the spreadsheet formula language. One that does not parse shows
// "#ERROR!". Of those that parse, arithmetic over numbers (+ - * / ^, %, signs, parentheses)
// is evaluated; anything else — references, functions, names, text, comparisons — is beyond
// this emulator and shows "#NAME?", as an unknown function does in the service.
FormulaValue evaluateFormula(const std::string &formula);

} // namespace sheetsemu
