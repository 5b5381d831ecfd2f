#pragma once

#include "app/core/Controller.h"
#include "app/core/EditableText.h"
#include "app/core/RefreshState.h"
#include "app/features/dashboard/kode/Kode.h"
#include "app/features/dashboard/kode/KodeListModel.h"
#include "app/features/dashboard/kode/KodeSearch.h"
#include "data/records/Petugas.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <vector>

namespace kawero {

struct AppContext;
class Dialogs;
class LocalStore;
class Notices;
class OfficerSession;
class SheetsGateway;

// The code tab: the list of activity and occupation codes (worksheet "kode"), its search, and the
// coding questions officers send into the same worksheet. Made by the code page itself and ended
// with it, so every visit of the tab starts from the store with an empty search.
class KodeController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code page through the Registry")
    Q_PROPERTY(kawero::KodeListModel *listKodeTampil READ listKodeTampil CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(kawero::Refresh::State refreshState READ refreshState NOTIFY changed)
public:
    static inline const QString kNoName = QStringLiteral("No name");
    static inline const QString kNotSent = QStringLiteral("Pertanyaan belum terkirim, coba kirim lagi");

    KodeController(LocalStore &store, SheetsGateway &sheets, Notices &notices, Dialogs &dialogs,
                   OfficerSession &session);
    // The controller of the code page: the registered one, or a fresh one that page owns.
    static KodeController *forPage(AppContext &context, QObject *page);

    // Restores the list from the store (or reads the worksheet when the store has none) and the
    // chosen officer, who signs the questions.
    void onInit() override;

    // Reads the worksheet; on success both lists become its rows (a search in force is dropped)
    // and the rows are stored. On failure nothing changes. Runs on even when the page has gone,
    // so that the store still gets the rows.
    QCoro::Task<bool> getData();
    // Shows the codes that contain query (see KodeSearch); the empty query shows them all.
    Q_INVOKABLE void search(const QString &query);
    // Appends a question row (a new random key, the text, status "tanya", the officer's name or
    // "No name"), then reloads the list whether it was sent or not. True once the row is written.
    // One question at a time: false at once while another is being sent.
    QCoro::Task<bool> tanya(QString text);

    // Pull-to-refresh: reloads the list; the refresh state ends completed or failed when the
    // read has ended. A pull while a refresh runs is ignored.
    Q_INVOKABLE void refresh();
    QCoro::Task<bool> reload();

    // "Kirim" on the question form: sends the text of draft. When it was sent, the draft is
    // emptied and the form (dialog id form) is closed if it is still open; when it was not, the
    // form and its text stay as they are and an orange notice says so.
    Q_INVOKABLE void kirim(kawero::EditableText *draft, int form);
    QCoro::Task<bool> kirimPertanyaan(QPointer<EditableText> draft, int form);

    // The search field has collapsed: the search ends and the whole list shows again.
    Q_INVOKABLE void searchClosed();

    const std::vector<Kode> &listKode() const { return *listKode_; }
    KodeListModel *listKodeTampil() { return &listKodeTampil_; }
    bool isLoading() const { return isLoading_; }
    QString searchText() const { return searchText_; }
    // Edits the search text and searches for it.
    void setSearchText(const QString &text);
    Refresh::State refreshState() const { return refreshState_; }
    // The officer chosen on this device, who signs the questions.
    const Petugas &petugasTerpilih() const;

private:
    void setCodes(std::vector<Kode> codes);

    LocalStore &store_;
    SheetsGateway &sheets_;
    Notices &notices_;
    Dialogs &dialogs_;
    OfficerSession &session_;

    std::shared_ptr<const std::vector<Kode>> listKode_ = std::make_shared<const std::vector<Kode>>();
    KodeSearch search_;
    KodeListModel listKodeTampil_;
    bool isLoading_ = false;
    QString searchText_;
    Refresh::State refreshState_ = Refresh::Idle;
};

} // namespace kawero
