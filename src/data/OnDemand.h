#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kawero::ondemand {

// Room the reader needs past the end of its input.
inline constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

// The input as the reader takes it: the text itself when its buffer has the room past its end
// (a buffer kept with that capacity), else a padded copy.
class Input {
public:
    // text, at the start of a buffer of which capacity bytes may be read.
    Input(std::string_view text, std::size_t capacity)
    {
        if (capacity >= text.size() + kPadding) {
            view_ = simdjson::padded_string_view(text.data(), text.size(), capacity);
        } else {
            copy_ = simdjson::padded_string(text);
            view_ = copy_;
        }
    }
    explicit Input(const std::string &text)
        : Input(text, text.capacity())
    {
    }
    explicit Input(std::string_view text)
        : Input(text, text.size())
    {
    }
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;

    const simdjson::padded_string_view &view() const { return view_; }

private:
    simdjson::padded_string copy_;
    simdjson::padded_string_view view_;
};

// True when nothing but white space follows the value the document was read to.
inline bool atEnd(simdjson::ondemand::document &document)
{
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

} // namespace kawero::ondemand
