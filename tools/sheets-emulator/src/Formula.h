#pragma once

#include <string>
#include <variant>

namespace sheetsemu {

// The value of a formula: a number, or an error text such as "#NAME?" or "#DIV/0!".
using FormulaValue = std::variant<double, std::string>;

// Evaluates arithmetic over numbers (+ - * /, unary signs, parentheses). Anything else —
// references, functions, text — is beyond this emulator and yields "#NAME?".
FormulaValue evaluateFormula(const std::string &formula);

} // namespace sheetsemu
