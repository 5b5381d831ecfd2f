#pragma once

// The local store of a supervisor's phone, cached from the demo province: every key the app keeps,
// for a supervisor whose regency holds every household of the province.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

namespace kawero {
class LocalStore;
}

namespace kawero::bench {

class DemoService;

// Places every household ("sampel") and census block ("updating") of the workbook in the regency
// of the first supervisor of "petugas", whose sample then is the whole province. Gives that
// regency's code.
std::string gatherInOneRegency(nlohmann::ordered_json &workbook);

struct SupervisorCache {
    QString officer; // the chosen supervisor's code
    int households = 0;
    int censusBlocks = 0;
};

// Reads every worksheet from the service as the app does and writes what a phone caches once that
// supervisor is chosen: the officer, every officer, the officer's households and census blocks
// (the whole regency), the regency's poverty line, the questions for the officer's role and for
// households, the phenomena, the schedule, the regencies' progress and the reference codes.
// Each answer body read is also handed to onAnswer (worksheet title, body) when given.
SupervisorCache cacheAsSupervisor(DemoService &service, LocalStore &store,
                                  const std::function<void(const QString &, const QByteArray &)> &onAnswer = {});

} // namespace kawero::bench
