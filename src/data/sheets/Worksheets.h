#pragma once

#include <QString>

namespace kawero {

// The three service accounts of the settings. Hundreds of phones share them, each with its own
// quota, so every use of a worksheet goes through the account this table gives it.
enum class Account { A, B, C };

// One use of a worksheet: its exact title and the account it is reached with.
struct WorksheetUse {
    QString title;
    Account account;
};

// Every worksheet the app reads or writes, and the account of each use.
namespace worksheets {

inline const WorksheetUse sampel{QStringLiteral("sampel"), Account::A};            // the officer's households
inline const WorksheetUse sampelOffline{QStringLiteral("sampel"), Account::B};     // the offline list's sync
inline const WorksheetUse sampelJawaban{QStringLiteral("sampel"), Account::C};     // a questionnaire's answers
inline const WorksheetUse updating{QStringLiteral("updating"), Account::A};        // census blocks, read and reported
inline const WorksheetUse petugas{QStringLiteral("petugas"), Account::A};          // every officer
inline const WorksheetUse garisKemiskinan{QStringLiteral("garis kemiskinan"), Account::A}; // poverty lines
inline const WorksheetUse pertanyaan{QStringLiteral("pertanyaan"), Account::B};    // the questionnaire's questions
inline const WorksheetUse fenomena{QStringLiteral("fenomena"), Account::B};        // field phenomena
inline const WorksheetUse jadwal{QStringLiteral("jadwal"), Account::A};            // the schedule
inline const WorksheetUse kabupaten{QStringLiteral("kabupaten"), Account::B};      // progress per regency
inline const WorksheetUse kabupatenCadangan{QStringLiteral("kabupaten"), Account::A}; // ... when B fails
inline const WorksheetUse kode{QStringLiteral("kode"), Account::B};                // activity codes, read and asked

} // namespace worksheets
} // namespace kawero
