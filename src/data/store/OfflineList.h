#pragma once

#include "data/Json.h"

namespace kawero {

class LocalStore;

// Questionnaire results that could not be sent, kept under "listoffline" until a sync sends
// them: a list of answer maps, each with the household's "no" under "id", unique by "id", in the
// order they were first queued.
namespace offline {

struct QueueResult {
    int count = 0;          // usable entries in the list afterwards
    bool persisted = false; // the list reached the disk before queue() returned
};

// Merges entry into the entry with the same "id", at its position: each answer of entry takes the
// place of the queued one under the same key, and answers the queued entry lacks follow its own
// ("id" stays last). Without such an entry it is appended; a missing list (or a value of another
// shape) starts a new one. An element that is no map is kept where it stands but never counted or
// sent. Commits to disk before returning.
QueueResult queue(LocalStore &store, const Json &entry);

// After the answers sent (answer key -> value) reached the row of household id: removes them from
// its queued entry where the entry still holds them with the same value, so that a later sync
// never writes them again over newer ones; an answer queued anew meanwhile stays. The entry goes
// when only its "id" is left, and the key when nothing is left. Commits to disk before returning.
QueueResult removeSent(LocalStore &store, const Json &id, const Json &sent);

// The usable entries (maps) of the stored list, in order; an empty list when nothing usable is
// stored.
Json entries(const LocalStore &store);

// Removes the entries a sync sent and the service confirmed (delivered: entries as they were sent)
// where the list still holds them unchanged: an entry queued or replaced meanwhile stays, and so
// does every element that is no entry. The key is removed when nothing is left. Commits to disk
// before returning; gives the usable entries left.
QueueResult removeDelivered(LocalStore &store, const Json &delivered);

} // namespace offline
} // namespace kawero
