#pragma once

#include <QLoggingCategory>

// The local store's lines in the developer log.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
