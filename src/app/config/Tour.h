#pragma once

#include "data/store/LocalStore.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace kawero {

struct AppContext;
class SheetsGateway;

// Tour mode: walks the app through every screen and dialog, saves each as NN-name.png at phone
// size, then quits; the exit code is not 0 when a screen failed to show or QML warned. The whole
// tour starts as a phone's first start without a network would (nothing of the home tab stored,
// every read failing), and has the spreadsheet from the first pull on.
class Tour : public QObject {
    Q_OBJECT
public:
    // How far the tour goes before the app quits (a part of it measures that part alone).
    enum class Until {
        End,    // every screen and dialog
        Start,  // the dashboard once the start's reads have ended
        Switch, // the home tab, its officer chosen in the selection sheet and his lists read
    };
    // The step named name ("end", "start", "switch"), or none.
    static std::optional<Until> untilNamed(const QString &name);

    Tour(QQmlApplicationEngine &engine, AppContext &context, const QString &outDir, Until until = Until::End);
    ~Tour() override;

    void start();

private:
    QCoro::Task<> run();
    // Puts back what the tour changed in the store, logs the count of pictures and problems, and
    // quits.
    void finish(const LocalStore::Bytes &storedKode);
    // The row's entry of the open drop-down's list, scrolled into view first (a list makes the
    // entries it shows only).
    QCoro::Task<QQuickItem *> dropdownEntry(const char *dropdown, int row);
    QCoro::Task<> visitKode();
    // The home tab: the schedule cards, the province charts, the officer-selection sheet and its
    // "Update Petugas" dialog choosing an enumerator, then the charts of his regency.
    QCoro::Task<> visitHome();
    // The home tab's charts scrolled into view, each of the set turned to by hand.
    QCoro::Task<> visitCharts(const QString &name);
    // Waits until the home and cloud controllers have no read under way.
    QCoro::Task<> loaded();
    // The sample tab of an enumerator of the province, and its "Update Kuesioner" dialog.
    QCoro::Task<> visitSampel();
    // The sample tab's three cards with their dialogs, then what a supervisor sees there.
    QCoro::Task<> visitCards();
    // The questionnaire of the sample tab's first household: its questions page by page, the date
    // and the time popup, the "Koordinat" dialog, a position sought, and the "Input Data" dialog
    // of a save. The offline list is put back as it was.
    QCoro::Task<> visitPertanyaan();
    QCoro::Task<> settle(int ms = 400);
    // Waits until the wheels of the popup on screen stand still (they turn to their value as it
    // opens), for three seconds at the most.
    QCoro::Task<> wheelsStill();
    // A finger's tap on the middle of target, through the window as the phone delivers it.
    void tap(QQuickItem *target);
    // Saves the window as the next picture, after checking that the screen on top is expected.
    void shot(const QString &name, const QString &expectedScreen);
    void fail(const QString &why);
    QQuickWindow *window() const;
    // The item of that name in the window (failing the tour when there is none).
    QQuickItem *item(const char *objectName);

    QQmlApplicationEngine &engine_;
    AppContext &context_;
    QDir out_;
    Until until_;
    int next_ = 1;
    int failures_ = 0;
    // The whole tour starts as a first start without a network: the spreadsheet out of reach, and
    // the home tab's stored lists set aside until the end.
    std::unique_ptr<SheetsGateway> offline_;
    LocalStore::Bytes storedJadwal_;
    LocalStore::Bytes storedGrafik_;
};

} // namespace kawero
