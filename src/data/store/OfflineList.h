#pragma once

#include "data/Json.h"

#include <QCoro/QCoroTask>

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

// Both changes of the list below take effect in memory when called, and resume their awaiter once
// the list is on disk: whoever queued or sent entries goes on only then, without blocking its
// thread meanwhile. The store must outlive the task.

// Replaces the entry with the same "id" at its position, or appends; a missing list (or a value
// of another shape) starts a new one. An element that is no map is kept where it stands but never
// counted or sent.
QCoro::Task<QueueResult> queue(LocalStore &store, Json entry);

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
