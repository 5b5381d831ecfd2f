#pragma once

#include <QStringList>

// make-account --data FILE --email EMAIL --out KEY.json [--spreadsheet ID]
int runMakeAccount(const QStringList &arguments);
