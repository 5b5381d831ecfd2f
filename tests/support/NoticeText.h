#pragma once

#include "app/core/Notices.h"

#include <QString>

namespace kawero::test {

// The message and the kind of the notice on screen (empty and -1 when none shows).
inline QString message(const Notices &notices)
{
    return notices.current().value("message").toString();
}

inline int kind(const Notices &notices)
{
    return notices.current().value("kind", -1).toInt();
}

} // namespace kawero::test
