#pragma once

#include <string>
#include <string_view>

namespace kawero::jsontext {

// Appends text as a JSON string literal (quoted, with the escapes JSON requires). text is UTF-8;
// bytes from 0x80 up pass unchanged.
void appendString(std::string &out, std::string_view text);

} // namespace kawero::jsontext
