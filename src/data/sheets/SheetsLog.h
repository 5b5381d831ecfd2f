#pragma once

#include <QLoggingCategory>

// The spreadsheet gateway's lines in the developer log.
Q_DECLARE_LOGGING_CATEGORY(lcSheets)
