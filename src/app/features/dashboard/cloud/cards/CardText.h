#pragma once

#include "data/records/Sampel.h"
#include "data/records/Updating.h"

#include <QString>

// The texts the three cards of the sample tab show for a census block or a household. An absent
// field reads as "".
namespace kawero::cardtext {

// A census block's title: the village, ", ", the neighbourhood unit without its bracketed digit
// runs ("RT 001 [001]" -> "RT 001 "), and one space.
QString judulBlok(const Updating &block);
// A census block's subtitle: the census block, " - " and its sample code.
QString subjudulBlok(const Updating &block);

// A household's title on the interview card: its name.
QString judulRuta(const Sampel &household);
// A household's subtitle on the interview card: village, neighbourhood unit (each bracketed digit
// run removed with the space after it), census block and " [" sample code "]"; a checker reads
// the enumerator's code on a second line ("]\nPCL : P01").
QString subjudulRuta(const Sampel &household, bool pml);

// A poor household's title: its name with only the first letter a capital.
QString judulMiskin(const Sampel &household);
// A poor household's subtitle: "Desa : ", ",  BS : ", "\nNKS : " and ", PCL : " with their values.
QString subjudulMiskin(const Sampel &household);

} // namespace kawero::cardtext
