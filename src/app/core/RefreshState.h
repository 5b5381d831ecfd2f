#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of a list's pull-to-refresh, kept by the list's controller and shown by the pull
// indicator: idle, refreshing, then completed or failed once the reload has ended.
namespace kawero::Refresh {
Q_NAMESPACE
QML_ELEMENT

enum State { Idle, Refreshing, Completed, Failed };
Q_ENUM_NS(State)

} // namespace kawero::Refresh
