#pragma once

#include <QDate>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace demo {

struct Options {
    std::uint64_t seed = 20261217;
    // Sampled households, spread over the regencies, blocks (ten households each) and
    // enumerators (some 30 households each). From 1 to maxHouseholds.
    int households = 1200;
    // The day the fieldwork schedule and the interview dates are laid around; an invalid date
    // stands for the current date.
    QDate today;
    std::string spreadsheetId = "selora-demo";
};

inline constexpr int maxHouseholds = 100000;

// The demo province "Selora" as a workbook file of the spreadsheet emulator:
// {"spreadsheets": {spreadsheetId: {"title", "editors", "sheets": [...]}}}.
// The same options give the same document, byte for byte once dumped.
// Throws std::invalid_argument for a household count out of range or an empty spreadsheet id.
nlohmann::ordered_json generateProvince(const Options &options);

} // namespace demo
