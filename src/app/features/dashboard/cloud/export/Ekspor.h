#pragma once

#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/SampelModel.h"
#include "app/features/dashboard/cloud/UpdatingModel.h"
#include "app/features/dashboard/cloud/export/WorkbookExport.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kawero {

// The exports of the supervisor panels: the progress workbooks "template_cacah.xls" (interview),
// "template_periksa.xls" (checking) and "template_mutakhir.xlsx" (listing update), written into
// the folder "KAWERO" of the app's documents folder.
//
// One export at a time. Starting one sets sedangEkspor (the panels disable their buttons and show
// that an export is under way); a start while one is under way is refused. The workbook is written
// away from the user-interface thread, from the list the model holds (shared, not copied); at the
// end sedangEkspor clears and selesai(jenis, pesan) tells the outcome: pesan is the Indonesian
// text for the officer (the file's name and its number of rows, that the list holds nothing to
// export, or why nothing was saved), jenis the kind of notice it takes (Success, Warning for an
// empty list, which leaves the earlier file as it was, Error). Technical detail goes to the
// developer log. The cloud controller holds the one instance (CloudController.ekspor) and shows
// the outcome as a notice.
class Ekspor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from CloudController")
    Q_PROPERTY(bool sedangEkspor READ sedangEkspor NOTIFY changed)
public:
    // Exports go to the folder "KAWERO" inside documentsDir.
    explicit Ekspor(QString documentsDir, QObject *parent = nullptr);

    bool sedangEkspor() const { return sedangEkspor_; }

    // Each starts its export and gives true, or gives false when it was refused (an export is
    // under way, or no model was given).
    Q_INVOKABLE bool tempPencacahan(kawero::SampelModel *households);
    Q_INVOKABLE bool tempPemeriksaan(kawero::SampelModel *households);
    Q_INVOKABLE bool tempMutakhir(kawero::UpdatingModel *blocks);

signals:
    void changed();
    void selesai(kawero::Notices::Kind jenis, const QString &pesan);

private:
    template <class Record>
    bool start(const workbooks::Template<Record> &t, const QObject *model, workbooks::Records<Record> records);
    template <class Record>
    QCoro::Task<> write(const workbooks::Template<Record> &t, workbooks::Records<Record> records);

    QString documentsDir_;
    bool sedangEkspor_ = false;
};

} // namespace kawero
