#pragma once

#include "app/core/Controller.h"
#include "app/core/PendingWork.h"
#include "data/Json.h"
#include "data/Waiters.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace kawero {

struct AppContext;

// How the answers of a questionnaire leave the phone, for as long as the app runs: a visit ends
// with its screen, its answers' way to the spreadsheet does not.
//
// From the moment Save is pressed the answers are never lost: they are first merged into the
// household's entry of the offline list and committed to disk ("written ahead"), then written
// into the household's row of "sampel" (account C). A write that went through takes from the
// entry the answers it wrote (those changed meanwhile stay) and reloads the samples; a failed one
// leaves them queued for the sample tab's sync. Sends go one at a time and never while a sync is
// under way, so an older write never lands after a newer one for the same household. The badge
// counts the entries waiting.
class PengirimanJawaban : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per app, made by the questionnaire")
public:
    enum class Hasil { Terkirim, Tersimpan };

    explicit PengirimanJawaban(AppContext &context, QObject *parent = nullptr);

    // The app's one submission, registered for the app's lifetime (with the cloud controller it
    // reloads the samples through).
    static PengirimanJawaban &of(AppContext &context);

    // Writes the answers of household no ahead, and the badge counts its entry. True when they
    // reached the disk.
    QCoro::Task<bool> simpan(QString no, Json answers);
    // Writes the answers ahead (aman runs once they are on the device), then sends them.
    QCoro::Task<Hasil> kirim(QString no, Json answers, std::function<void()> aman = {});

    // Sends under way (what the tour and the tests wait for).
    int pendingWork() const { return pending_.count(); }

private:
    // Merges the answers into the household's entry of the offline list; resumes once it is on
    // disk (true) or its commit failed (false: kept in memory for this run).
    QCoro::Task<bool> tulisDulu(QString no, Json answers);
    // Waits for the turn of this send: after the sends before it, and after a sync under way.
    QCoro::Task<> giliran();
    void lepasGiliran();
    bool syncing();

    AppContext &context_;
    PendingWork pending_;
    bool sending_ = false;
    Waiters antrean_;
};

} // namespace kawero
