#pragma once

#include "app/session/PetugasValue.h"
#include "data/records/Petugas.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kawero {

class LocalStore;

// The officer chosen on this device, shared by every tab: the home header chooses him, the sample
// tab and the charts filter by him, the code page and the questionnaire sign with him. Also the
// officer picked in the selection sheet and not yet confirmed, the count of officer changes that
// tells a result loaded for a former officer from a current one, and the badge's count of queued
// questionnaire results.
class OfficerSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One session per app, made at start")
    Q_PROPERTY(kawero::PetugasValue terpilih READ terpilihValue NOTIFY officerChanged)
    Q_PROPERTY(kawero::PetugasValue sementara READ sementaraValue NOTIFY pickedChanged)
    Q_PROPERTY(int jumlahOffline READ badge NOTIFY badgeChanged)
public:
    explicit OfficerSession(LocalStore &store, QObject *parent = nullptr);

    // Reads the officer chosen earlier on this device and counts the results waiting in the
    // offline list, once: later calls do nothing. Without a readable stored officer the empty
    // officer stays chosen, and restoreError() says why.
    void restore();
    QString restoreError() const { return restoreError_; }

    // The empty officer (every field absent) while none has been chosen.
    const Petugas &chosen() const { return chosen_; }
    // Makes officer the chosen one and stores it. True when he is another officer than before:
    // the change count then grows and officerChanged() follows.
    bool choose(const Petugas &officer);
    // How many times the chosen officer changed in this run; a result that started under an
    // earlier count belongs to a former officer.
    quint64 changes() const { return changes_; }

    // Picked in the selection sheet, not yet confirmed.
    const Petugas &picked() const { return picked_; }
    void pick(const Petugas &officer);

    // The badge: questionnaire results waiting in the offline list.
    int badge() const { return badge_; }
    void setBadge(int count);

    PetugasValue terpilihValue() const { return PetugasValue(chosen_); }
    PetugasValue sementaraValue() const { return PetugasValue(picked_); }

signals:
    void officerChanged();
    void pickedChanged();
    void badgeChanged();

private:
    LocalStore &store_;
    bool restored_ = false;
    QString restoreError_;
    Petugas chosen_;
    Petugas picked_;
    quint64 changes_ = 0;
    int badge_ = 0;
};

} // namespace kawero
