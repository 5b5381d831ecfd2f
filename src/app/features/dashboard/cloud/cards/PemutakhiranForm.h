#pragma once

#include "data/Json.h"
#include "data/records/Updating.h"
#include "data/sheets/SheetsGateway.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <set>

namespace kawero {

struct AppContext;
class UpdatingModel;

// The listing-update dialog of the sample tab's first card: the census block tapped, the status
// chosen in the dialog and the values entered since, the checks of "Simpan", and the send into the
// block's row of worksheet "updating" (account A, by the block's "no": a "no" the worksheet lacks
// gets a new row below the table, never another block's row).
//
// Only what the officer touched is sent: a count not edited keeps the worksheet's value, a status
// box not tapped sends no status. The block's key and values are taken when "Simpan" is pressed,
// so a dialog opened meanwhile for another block changes nothing of a send under way; the answer
// closes only the dialog it was sent from.
class PemutakhiranForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from CloudController")
    // The option boxes, in order: "Sudah" (code "1") and "Belum" (code "0").
    Q_PROPERTY(QStringList opsiStatus READ opsiStatus CONSTANT)
    // The three count fields, in order: [{ key, label }].
    Q_PROPERTY(QVariantList kolom READ kolom CONSTANT)
    // What a count field accepts: digits only.
    Q_PROPERTY(QRegularExpression polaAngka READ polaAngka CONSTANT)
    Q_PROPERTY(QString statusTerpilih READ statusTerpilih NOTIFY changed)
    Q_PROPERTY(QVariantMap isianUpdate READ isianUpdate NOTIFY changed)
    // The count fields are shown while "Sudah" is selected.
    Q_PROPERTY(bool formTampil READ formTampil NOTIFY changed)
    // The text of each count field by its key: what was entered, else the block's stored count.
    Q_PROPERTY(QVariantMap teks READ teks NOTIFY changed)
    // The message under each count field that failed the check of the last "Simpan", by key.
    Q_PROPERTY(QVariantMap galat READ galat NOTIFY changed)
    // The dialog showing the form (its id in Dialogs), set by the screen that opened it.
    Q_PROPERTY(int dialog READ dialog WRITE setDialog NOTIFY changed)
    // The send of the dialog on screen is under way.
    Q_PROPERTY(bool mengirim READ mengirim NOTIFY changed)
public:
    static inline const QString kSudah = QStringLiteral("Sudah");
    static inline const QString kBelum = QStringLiteral("Belum");
    static inline const QString kWajibDiisi = QStringLiteral("Wajib diisi bosku");

    // How a "Simpan" ended.
    enum class Hasil {
        Terkirim,       // written; the dialog closed, "Berhasil" shown, the blocks reloading
        TanpaPerubahan, // nothing entered: nothing sent, the dialog closed
        TidakLengkap,   // a count field is empty: its message shows, nothing sent
        Gagal,          // not (wholly) written: "Gagal Kirim karena ..." shown, the dialog stays
        Sibuk,          // this dialog's send is under way: nothing more sent
    };

    // blocks: the card's census blocks; reload: starts the reload of the blocks after a send.
    PemutakhiranForm(AppContext &context, const UpdatingModel &blocks, std::function<void()> reload,
                     QObject *parent = nullptr);

    // The officer tapped the block at index of the list: its stored status is selected, nothing
    // is entered yet, no message shows.
    Q_INVOKABLE void buka(int index);
    // Selects status.
    Q_INVOKABLE void nilailah(const QString &status);
    // Enters value under key: "sPemutakhiran" (an option's text), or a count field's key (digits
    // only; other text is refused and logged).
    Q_INVOKABLE void onUpdate(const QString &key, const QString &value);
    // A tap on an option box: selects it and enters it as the status to send.
    Q_INVOKABLE void pilihStatus(const QString &status);
    // "Simpan": checks the count fields while they show, then sends what was entered.
    Q_INVOKABLE void simpan();
    QCoro::Task<Hasil> simpanIsian();

    // Writes values (header -> text) into the row of "updating" whose column A holds no; a no the
    // worksheet lacks gets a new row. What it did: Written (naming any key that has no column),
    // NotWritten when the worksheet has no rows or no header row, NoColumn, Moved. Throws for a
    // failed opening or write.
    QCoro::Task<RowWrite> updatePemutakhiran(QString no, Json values);

    QStringList opsiStatus() const { return {kSudah, kBelum}; }
    QVariantList kolom() const;
    QRegularExpression polaAngka() const;
    QString statusTerpilih() const { return statusTerpilih_; }
    QVariantMap isianUpdate() const { return isianUpdate_; }
    bool formTampil() const { return statusTerpilih_ == kSudah; }
    QVariantMap teks() const;
    QVariantMap galat() const { return galat_; }
    int dialog() const { return dialog_; }
    void setDialog(int dialog);
    bool mengirim() const { return sending_.contains(dialog_); }
    const Updating &block() const { return block_; }

signals:
    void changed();

private:
    QString teksOf(const QString &key) const;

    AppContext &context_;
    const UpdatingModel &blocks_;
    std::function<void()> reload_;
    Updating block_;
    QString statusTerpilih_;
    QVariantMap isianUpdate_;
    QVariantMap galat_;
    int dialog_ = 0;
    std::set<int> sending_; // dialogs whose send is under way
};

} // namespace kawero
