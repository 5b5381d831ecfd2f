#pragma once

#include "data/Json.h"

#include <QCoro/QCoroTask>

#include <utility>
#include <vector>

namespace kawero {

class LocalStore;

// Questionnaire results that could not be sent, kept under "listoffline" until a sync sends
// them: a list of answer maps, each with the household's "no" under "id", unique by "id", in the
// order they were first queued.
namespace offline {

struct QueueResult {
    int count = 0;          // usable entries in the list afterwards
    bool persisted = false; // the list reached the disk before the task resumed its awaiter
};

// Every change of the list below takes effect in memory when called, and resumes its awaiter once
// the list is on disk: whoever queued or sent entries goes on only then, without blocking its
// thread meanwhile. The store must outlive the task.

// Merges entry into the entry with the same "id", at its position: each answer of entry takes the
// place of the queued one under the same key, and answers the queued entry lacks follow its own
// ("id" stays last). Without such an entry it is appended; a missing list (or a value of another
// shape) starts a new one. An element that is no map is kept where it stands but never counted or
// sent.
QCoro::Task<QueueResult> queue(LocalStore &store, Json entry);

// After the answers sent (answer key -> value) reached the row of household id: removes them from
// its queued entry where the entry still holds them with the same value, so that a later sync
// never writes them again over newer ones; an answer queued anew meanwhile stays. The entry goes
// when only its "id" is left, and the key when nothing is left. When nothing changes it resumes at
// once.
QCoro::Task<QueueResult> removeSent(LocalStore &store, Json id, Json sent);

// removeSent for several households at once, in one write of the list: each element pairs an
// "id" with the answers sent to its row.
QCoro::Task<QueueResult> removeSent(LocalStore &store, std::vector<std::pair<Json, Json>> sent);

// Writes the list as it stands once more, after a change whose commit failed; resumes once it is
// on disk (persisted) or the commit failed again.
QCoro::Task<QueueResult> persistAgain(LocalStore &store);

// The usable entries (maps) of the stored list, in order; an empty list when nothing usable is
// stored.
Json entries(const LocalStore &store);

// Removes the entries a sync sent and the service confirmed (delivered: entries as they were sent)
// where the list still holds them unchanged: an entry queued or replaced meanwhile stays, and so
// does every element that is no entry. The key is removed when nothing is left. Gives the usable
// entries left.
QCoro::Task<QueueResult> removeDelivered(LocalStore &store, Json delivered);

} // namespace offline
} // namespace kawero
