#pragma once

#include "app/core/Notices.h"

#include <QColor>
#include <QString>

namespace kawero::test {

// The message and the colour of the notice on screen (empty and invalid when none shows).
inline QString message(const Notices &notices)
{
    return notices.current().value("message").toString();
}

inline QColor colour(const Notices &notices)
{
    return notices.current().value("color").value<QColor>();
}

} // namespace kawero::test
