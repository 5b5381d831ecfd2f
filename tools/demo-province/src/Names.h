#pragma once

#include "Random.h"

#include <string>

namespace demo {

// Indonesian-sounding names for people and places of the demo province.
std::string personName(Random &rng, bool male);
// A head of household's name: a person's name, now and then with the pilgrim's title.
std::string headName(Random &rng, bool male);
std::string villageName(Random &rng);
// ASCII upper case, as some names are keyed in.
std::string upperCase(std::string text);

} // namespace demo
