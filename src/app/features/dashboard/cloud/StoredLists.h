#pragma once

#include "app/features/dashboard/cloud/OfficerRows.h"
#include "data/records/Petugas.h"
#include "data/store/LocalStore.h"

#include <QFuture>
#include <QStringList>

#include <memory>
#include <optional>

namespace kawero {

// The chosen officer's households and census blocks as the store keeps them ("sampelTerpilih",
// "updatingTerpilih"), read and filtered to him on a worker. The app starts reading them as soon
// as its store is open, so that the cloud controller, made with the dashboard once the splash has
// ended, finds them read and shows them at once.
class StoredLists {
public:
    struct Lists {
        std::optional<officerrows::SampelList> sampel; // none: nothing stored
        std::optional<officerrows::UpdatingList> updating;
        QStringList errors; // why stored rows could not be read
    };
    using Reading = QFuture<std::shared_ptr<const Lists>>;

    // Starts reading what store holds now, for officer.
    StoredLists(const LocalStore &store, const Petugas &officer);

    // Reads what store holds now, for officer, on a worker.
    static Reading read(const LocalStore &store, const Petugas &officer);

    // The reading started at construction, handed over once, when it was for officer and the
    // store still holds what it read; else a new reading.
    Reading take(const LocalStore &store, const Petugas &officer);

private:
    Petugas officer_;
    LocalStore::Value sampel_;
    LocalStore::Value updating_;
    std::optional<Reading> reading_;
};

} // namespace kawero
