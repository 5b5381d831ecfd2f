#pragma once

#include "app/features/dashboard/home/ChoiceList.h"
#include "data/records/Petugas.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kawero {

struct AppContext;
class HomeController;

// The officer-selection sheet of the home header, one opening at a time: a regency drop-down
// (the regencies of the progress list), an officer drop-down (the officers of the chosen
// regency, as "nama - status") and "Save", which is enabled once an officer has been picked in
// this opening. Each drop-down takes its entries when its list opens.
class OfficerSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from HomeController")
    Q_PROPERTY(kawero::ChoiceList *kabupaten READ kabupaten CONSTANT)
    Q_PROPERTY(kawero::ChoiceList *petugas READ petugas CONSTANT)
    Q_PROPERTY(QString kabupatenDipilih READ kabupatenDipilih NOTIFY changed)
    Q_PROPERTY(QString petugasDipilih READ petugasDipilih NOTIFY changed)
    Q_PROPERTY(bool bisaSimpan READ bisaSimpan NOTIFY changed)
public:
    OfficerSheet(HomeController &home, AppContext &context, QObject *parent = nullptr);

    ChoiceList *kabupaten() { return &kabupaten_; }
    ChoiceList *petugas() { return &petugas_; }
    QString kabupatenDipilih() const { return kabupatenDipilih_; } // shown in the first drop-down
    QString petugasDipilih() const { return petugasDipilih_; }     // shown in the second
    bool bisaSimpan() const { return bisaSimpan_; }

    // The sheet opens: the regency drop-down shows the regency that limits the officers (the one
    // chosen in an earlier opening, if any), the officer drop-down nothing, and the officer list
    // is read again.
    Q_INVOKABLE void buka();
    // The regency list opens: its entries are the regencies of the progress list now.
    Q_INVOKABLE void bukaKabupaten();
    // The regency shown at row was chosen: it limits the officer drop-down, whose choice (if any)
    // is dropped.
    Q_INVOKABLE void pilihKabupaten(int row);
    // The officer list opens: the officers of the chosen regency now, in list order.
    Q_INVOKABLE void bukaPetugas();
    // The officer shown at row was picked: he waits, not yet confirmed, in the cloud controller.
    Q_INVOKABLE void pilihPetugas(int row);
    // "Siap" in the confirmation dialog: the picked officer becomes the chosen one, his
    // households, questions, census blocks and the officer list are loaded again, and every
    // notice, the dialog and the sheet close. Nothing without a pick in this opening.
    Q_INVOKABLE void siap();

signals:
    void changed();

private:
    HomeController &home_;
    AppContext &context_;
    ChoiceList kabupaten_;
    ChoiceList petugas_;
    std::vector<QString> regencies_;
    std::vector<Petugas> officers_;
    QString kabupatenDipilih_;
    QString petugasDipilih_;
    bool bisaSimpan_ = false;
};

} // namespace kawero
