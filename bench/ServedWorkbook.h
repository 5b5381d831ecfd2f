#pragma once

// A workbook served by the emulator's command line in a process of its own, so that the service's
// work is not counted as the app's, reached with one service account under every key setting.

#include "data/sheets/SheetsGateway.h"
#include "platform/Clock.h"
#include "support/KeyDocuments.h"

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace kawero::bench {

class ServedWorkbook {
public:
    // Serves workbook's spreadsheet DemoService::kSpreadsheetId; throws when the emulator does
    // not start.
    explicit ServedWorkbook(nlohmann::ordered_json workbook);
    ~ServedWorkbook();

    // A gateway on the served workbook, on the system's clock.
    SheetsGateway &gateway() { return *gateway_; }

private:
    QTemporaryDir dir_;
    QProcess emulator_;
    SystemClock clock_;
    test::KeyPair key_;
    std::unique_ptr<SheetsGateway> gateway_;
};

// The demo province of this many households (its "today" fixed), every household and census
// block in the first supervisor's regency.
nlohmann::ordered_json regencyProvince(int households);

} // namespace kawero::bench
