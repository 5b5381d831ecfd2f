#include "app/features/dashboard/kode/KodeController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Dialogs.h"
#include "app/core/LoadError.h"
#include "app/core/Notices.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <QUuid>

namespace kawero {

namespace {

void logError(const std::exception &e)
{
    devlog::write(QStringLiteral("Init Error: ") + errorText(e));
}

} // namespace

KodeController::KodeController(LocalStore &store, SheetsGateway &sheets, Notices &notices, Dialogs &dialogs,
                               OfficerSession &session)
    : store_(store)
    , sheets_(sheets)
    , notices_(notices)
    , dialogs_(dialogs)
    , session_(session)
{
}

KodeController *KodeController::forPage(AppContext &context, QObject *page)
{
    return context.registry->findOrPutFor<KodeController>(page, [&context] {
        return std::make_unique<KodeController>(*context.store, *context.sheets, *context.notices, *context.dialogs,
                                                *context.session);
    });
}

void KodeController::onInit()
{
    if (std::optional<RowTable> rows = store_.readRows(keys::kode))
        setCodes(Kode::fromRows(*rows));
    else
        getData();

    session_.restore();
    if (!session_.restoreError().isEmpty())
        devlog::write(QStringLiteral("Belum ada data ") + session_.restoreError());
}

const Petugas &KodeController::petugasTerpilih() const
{
    return session_.chosen();
}

QCoro::Task<bool> KodeController::getData()
{
    // The page may go while the read runs: nothing of this controller is touched after a wait
    // unless it still exists.
    QPointer<KodeController> self(this);
    SheetsGateway &sheets = sheets_;
    LocalStore &store = store_;
    RowTable rows;
    try {
        rows = co_await sheets.readWorksheet(worksheets::kode);
    } catch (const std::exception &e) {
        logError(e);
        co_return false;
    }
    store.writeRows(keys::kode, rows);
    if (self)
        self->setCodes(Kode::fromRows(rows));
    co_return true;
}

void KodeController::setCodes(std::vector<Kode> codes)
{
    listKode_ = std::make_shared<const std::vector<Kode>>(std::move(codes));
    search_ = KodeSearch(*listKode_);
    listKodeTampil_.setCodes(listKode_);
    emit changed();
}

void KodeController::search(const QString &query)
{
    listKodeTampil_.show(search_.find(query));
    emit changed();
}

void KodeController::setSearchText(const QString &text)
{
    searchText_ = text;
    search(text);
}

void KodeController::searchClosed()
{
    devlog::write(QStringLiteral("close ini"));
    setSearchText(QString());
}

QCoro::Task<bool> KodeController::tanya(QString text)
{
    if (isLoading_)
        co_return false;
    QPointer<KodeController> self(this);
    SheetsGateway &sheets = sheets_;
    const QString user = session_.chosen().nama.value_or(kNoName);
    isLoading_ = true;
    emit changed();

    bool sent = false;
    try {
        const Worksheet sheet = co_await sheets.requireWorksheet(worksheets::kode);
        // A new random key: the row is appended below the table, whoever else appends at the time.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const Json values = {
            {"pertanyaan", text.toStdString()},
            {"status", Kode::kStatusTanya.toStdString()},
            {"user", user.toStdString()},
        };
        if (!co_await sheet.writeRowByKey(key, values))
            throw SheetsError(QStringLiteral("worksheet \"%1\" has no header row").arg(worksheets::kode.title));
        sent = true;
    } catch (const std::exception &e) {
        logError(e);
    }
    if (self) {
        self->isLoading_ = false;
        emit self->changed();
        self->getData(); // the new row, and any answers, show up with the next read
    }
    co_return sent;
}

void KodeController::kirim(EditableText *draft, int form)
{
    kirimPertanyaan(draft, form);
}

QCoro::Task<bool> KodeController::kirimPertanyaan(QPointer<EditableText> draft, int form)
{
    if (isLoading_ || !draft)
        co_return false;
    Dialogs &dialogs = dialogs_;
    Notices &notices = notices_;
    if (!co_await tanya(draft->text())) {
        notices.show(kNotSent, Notices::Error);
        co_return false;
    }
    if (draft)
        draft->clear();
    dialogs.close(form); // the form only: it may have been closed, and another dialog opened, meanwhile
    co_return true;
}

void KodeController::refresh()
{
    reload();
}

QCoro::Task<bool> KodeController::reload()
{
    if (refreshState_ == Refresh::Refreshing)
        co_return false;
    QPointer<KodeController> self(this);
    refreshState_ = Refresh::Refreshing;
    emit changed();
    const bool read = co_await getData();
    if (self) {
        self->refreshState_ = read ? Refresh::Completed : Refresh::Failed;
        emit self->changed();
    }
    co_return read;
}

} // namespace kawero
