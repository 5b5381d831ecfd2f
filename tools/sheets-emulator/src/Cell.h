#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace sheetsemu {

struct Formula
{
    std::string text; // with the leading "="
    bool operator==(const Formula &) const = default;
};

// What a cell holds: nothing, a number, a boolean, text, or a formula.
using Cell = std::variant<std::monostate, double, bool, std::string, Formula>;

inline bool isEmpty(const Cell &cell) { return std::holds_alternative<std::monostate>(cell); }

// The workbook file's cell form: null (or ""), number, boolean, string, or {"formula": "=..."}.
// Throws std::invalid_argument for anything else.
Cell cellFromFile(const nlohmann::ordered_json &value);
nlohmann::ordered_json cellToFile(const Cell &cell);

enum class ValueInput { Raw, UserEntered };

// A value sent by a client, typed text read by the spreadsheet's locale (such as "id_ID").
// nullopt: JSON null, which leaves the cell as it is. Throws std::invalid_argument for arrays and
// objects.
std::optional<Cell> cellFromInput(const nlohmann::ordered_json &value, ValueInput input,
                                  const std::string &locale = "en_US");

enum class ValueRender { Formatted, Unformatted, Formula };

// The cell as the values endpoints return it; an empty cell is "".
nlohmann::ordered_json renderCell(const Cell &cell, ValueRender render);

// A number as the default "General" format shows it: plain decimal, at most ten decimals.
std::string formatNumber(double value);

} // namespace sheetsemu
