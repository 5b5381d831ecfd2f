#pragma once

// The demo province "Selora" served by the spreadsheet emulator inside this process, over
// loopback, with one service account: the worksheets the benchmarks and the demo store read, as
// the app reads them.

#include "data/sheets/SheetsGateway.h"
#include "platform/Clock.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace sheetsemu {
class Emulator;
}

namespace kawero::bench {

class DemoService {
public:
    using Adjust = std::function<void(nlohmann::ordered_json &workbook)>;

    // The province with this many households, changed by adjust (when given) before it is served.
    explicit DemoService(int households, const Adjust &adjust = {});
    ~DemoService();

    sheetsemu::Emulator &emulator() { return *emulator_; }
    SheetsGateway &gateway() { return *gateway_; }
    const QByteArray &keyDocument() const { return keyDocument_; }

    // The body of the service's answer to the app's read of a whole worksheet (values of the
    // quoted title, rows, unformatted, compact), after the transport has undone the compression.
    QByteArray valuesAnswer(const QString &title);
    // The same answer's body as it comes over the wire: gzip.
    QByteArray compressedValuesAnswer(const QString &title);

    static constexpr const char *kSpreadsheetId = "selora-demo";

private:
    QUrl valuesUrl(const QString &title) const;
    QByteArray token();

    QTemporaryDir dir_;
    std::unique_ptr<sheetsemu::Emulator> emulator_;
    SystemClock clock_;
    QByteArray keyDocument_;
    std::unique_ptr<SheetsGateway> gateway_;
};

} // namespace kawero::bench
