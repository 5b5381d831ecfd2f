#pragma once

#include "app/core/Controller.h"
#include "app/core/PendingWork.h"
#include "data/Json.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>

namespace kawero {

struct AppContext;

// How the answers of a questionnaire leave the phone, for as long as the app runs: a visit ends
// with its screen, its answers' way to the spreadsheet does not.
//
// From the moment Save is pressed the answers are never lost: they are first merged into the
// household's entry of the offline list and committed to disk ("written ahead"), then the whole
// entry (answers queued for the household earlier included) is written into the household's row
// of "sampel" (account C). What the service confirmed in that row leaves the entry (answers changed
// meanwhile stay); the rest waits for the sample tab's sync: answers whose question has no column,
// all of them when the household is not in "sampel" (no row is ever added for it), when rows kept
// moving under the write, or when the write failed. A commit to disk that failed is tried again
// until it holds. Writes to "sampel" go one at a time (the app's sampelWrites turn, shared with the
// sync), so two never write one household together and an older write never lands after a newer
// one. The badge counts the entries waiting.
class PengirimanJawaban : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per app, made by the questionnaire")
public:
    // Why answers of a household still wait after a send.
    enum class Sebab {
        Tidak,          // nothing of the household waits
        Gagal,          // the write failed (no network, refused, ...)
        RutaTidakAda,   // no row of "sampel" holds the household's "no"
        BarisBergeser,  // rows kept moving under the write
        TanpaJudul,     // "sampel" has no header row
        KolomTidakAda,  // some answers have no column (tanpaKolom); the others were written
        MasihAntre,     // answers queued anew while this send was under way
    };
    struct Hasil {
        Sebab sebab = Sebab::Gagal;
        QStringList tanpaKolom; // the question ids whose answers no column of "sampel" takes
        bool terkirim() const { return sebab == Sebab::Tidak; }
    };

    // The waits between tries of a commit to disk that failed: doubling from the first to the last.
    static constexpr int kUlangSimpanAwalMs = 1000;
    static constexpr int kUlangSimpanMaksMs = 60000;

    explicit PengirimanJawaban(AppContext &context, QObject *parent = nullptr);

    // The app's one submission, registered for the app's lifetime (with the cloud controller it
    // reloads the samples through).
    static PengirimanJawaban &of(AppContext &context);

    // Writes the answers of household no ahead, and the badge counts its entry. True when they
    // reached the disk; when not, the commit is tried again until it holds and aman(true) runs.
    QCoro::Task<bool> simpan(QString no, Json answers, std::function<void(bool)> aman = {});
    // Writes the answers ahead, then sends the household's entry. aman runs once the first commit
    // ended (false: not on disk yet), and with true once they are safe: on disk, or in the row.
    QCoro::Task<Hasil> kirim(QString no, Json answers, std::function<void(bool)> aman = {});

    // Answers the service confirmed in household no's row that the sample tab's list may not hold
    // yet (its reload after the send has not come): the questionnaire lays them over the row.
    Json terkirimUntuk(const QString &no) const;

    // Sends under way (what the tour and the tests wait for).
    int pendingWork() const { return pending_.count(); }

private:
    // Merges the answers into the household's entry of the offline list; resumes once it is on
    // disk (true) or its commit failed (false: kept in memory for this run).
    QCoro::Task<bool> tulisDulu(QString no, Json answers);
    // Tries the commit of the offline list again, with growing waits, until it holds; then aman.
    QCoro::Task<> ulangSimpan(std::function<void(bool)> aman);

    AppContext &context_;
    PendingWork pending_;
    struct Terkirim {
        Json answers;
        quint64 reload = 0; // the reload of the households that shows them once applied
    };
    std::map<QString, Terkirim> terkirim_;
};

} // namespace kawero
