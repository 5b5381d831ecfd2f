#include "app/features/dashboard/cloud/cards/PemutakhiranForm.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/Dialogs.h"
#include "app/core/LoadError.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/UpdatingModel.h"
#include "data/sheets/SheetsGateway.h"

#include <QPointer>

namespace kawero {

namespace {

const QString kStatusKey = QStringLiteral("sPemutakhiran");

// Why a write of the listing update is no success, for the officer; empty when it is one: every
// value entered is in the block's row.
QString alasanGagal(const RowWrite &write)
{
    QStringList noColumn;
    for (const std::string &key : write.noColumn)
        noColumn << QLatin1Char('"') + toQString(key) + QLatin1Char('"');
    const QString kolom = QStringLiteral("kolom %1 tidak ada di lembar \"updating\" (hubungi admin)")
                              .arg(noColumn.join(QStringLiteral(", ")));
    switch (write.outcome) {
    case RowWrite::Outcome::Written:
        return noColumn.isEmpty() ? QString() : kolom;
    case RowWrite::Outcome::NoColumn:
        return kolom;
    case RowWrite::Outcome::NotWritten:
        return QStringLiteral("lembar \"updating\" belum berisi baris judul");
    case RowWrite::Outcome::Moved:
        return QStringLiteral("baris di lembar \"updating\" sedang diubah orang lain, coba kirim lagi");
    case RowWrite::Outcome::NotFound:
        return QStringLiteral("blok sensus ini tidak ada di lembar \"updating\"");
    case RowWrite::Outcome::Failed:
        break;
    }
    return QStringLiteral("pengiriman gagal, coba lagi");
}

struct Kolom {
    QString key;
    QString label;
    std::optional<QString> Updating::*stored;
};

const std::array<Kolom, 3> &kolomIsian()
{
    static const std::array<Kolom, 3> fields{{
        {QStringLiteral("keluargaAwal"), QStringLiteral("Jumlah Keluarga Awal"), &Updating::keluargaAwal},
        {QStringLiteral("keluargaUpdate"), QStringLiteral("Jumlah Keluarga hasil updating"), &Updating::keluargaUpdate},
        {QStringLiteral("rutaUpdate"), QStringLiteral("Jumlah Ruta hasil updating"), &Updating::rutaUpdate},
    }};
    return fields;
}

const Kolom *kolomOf(const QString &key)
{
    for (const Kolom &k : kolomIsian())
        if (k.key == key)
            return &k;
    return nullptr;
}

const QRegularExpression &digitsOnly()
{
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    return digits;
}

} // namespace

PemutakhiranForm::PemutakhiranForm(AppContext &context, const UpdatingModel &blocks, std::function<void()> reload,
                                   QObject *parent)
    : QObject(parent)
    , context_(context)
    , blocks_(blocks)
    , reload_(std::move(reload))
{
}

QVariantList PemutakhiranForm::kolom() const
{
    QVariantList out;
    for (const Kolom &k : kolomIsian())
        out.append(QVariantMap{{QStringLiteral("key"), k.key}, {QStringLiteral("label"), k.label}});
    return out;
}

QRegularExpression PemutakhiranForm::polaAngka() const
{
    return digitsOnly();
}

QString PemutakhiranForm::teksOf(const QString &key) const
{
    if (const auto entered = isianUpdate_.constFind(key); entered != isianUpdate_.constEnd())
        return entered->toString();
    const Kolom *k = kolomOf(key);
    return k ? (block_.*(k->stored)).value_or(QString()) : QString();
}

QVariantMap PemutakhiranForm::teks() const
{
    QVariantMap out;
    for (const Kolom &k : kolomIsian())
        out.insert(k.key, teksOf(k.key));
    return out;
}

void PemutakhiranForm::setDialog(int dialog)
{
    if (dialog == dialog_)
        return;
    dialog_ = dialog;
    emit changed();
}

void PemutakhiranForm::buka(int index)
{
    const UpdatingModel::Records records = blocks_.records();
    if (index < 0 || std::size_t(index) >= records->size())
        return;
    block_ = (*records)[std::size_t(index)];
    isianUpdate_.clear();
    galat_.clear();
    dialog_ = 0;
    nilailah(block_.sPemutakhiran.value_or(QString()));
}

void PemutakhiranForm::nilailah(const QString &status)
{
    statusTerpilih_ = status;
    // The count fields go with "Sudah", and their messages with them.
    if (!formTampil())
        galat_.clear();
    emit changed();
}

void PemutakhiranForm::onUpdate(const QString &key, const QString &value)
{
    const bool allowed = key == kStatusKey ? opsiStatus().contains(value)
                                           : kolomOf(key) && digitsOnly().match(value).capturedLength() == value.size();
    if (!allowed) {
        devlog::write(QStringLiteral("listing update: refused \"%1\" for \"%2\"").arg(value, key));
        return;
    }
    isianUpdate_.insert(key, value);
    emit changed();
}

void PemutakhiranForm::pilihStatus(const QString &status)
{
    nilailah(status);
    onUpdate(kStatusKey, status);
}

void PemutakhiranForm::simpan()
{
    simpanIsian();
}

QCoro::Task<PemutakhiranForm::Hasil> PemutakhiranForm::simpanIsian()
{
    const int dialog = dialog_;
    if (sending_.contains(dialog))
        co_return Hasil::Sibuk;

    if (formTampil()) {
        galat_.clear();
        for (const Kolom &k : kolomIsian())
            if (teksOf(k.key).isEmpty())
                galat_.insert(k.key, kWajibDiisi);
        emit changed();
        if (!galat_.isEmpty())
            co_return Hasil::TidakLengkap;
    } else {
        devlog::write(QStringLiteral("tidak ada form validasi"));
    }

    Dialogs &dialogs = *context_.dialogs;
    Notices &notices = *context_.notices;
    // Nothing entered is nothing to send.
    if (isianUpdate_.isEmpty()) {
        dialogs.close(dialog);
        co_return Hasil::TanpaPerubahan;
    }
    const auto gagal = [&notices](const QString &alasan) {
        notices.show(QStringLiteral("Gagal Kirim karena ") + alasan, Notices::Error, QStringLiteral("Perhatian"),
                     Notices::Top);
    };
    const QString no = block_.no.value_or(QString());
    if (no.isEmpty()) {
        devlog::write(QStringLiteral("listing update: the census block has no \"no\""));
        gagal(QStringLiteral("blok sensus ini tidak bernomor"));
        co_return Hasil::Gagal;
    }
    Json values = Json::object();
    for (auto it = isianUpdate_.constBegin(); it != isianUpdate_.constEnd(); ++it)
        values[it.key().toStdString()] = it.value().toString().toStdString();

    QPointer<PemutakhiranForm> self(this);
    sending_.insert(dialog);
    emit changed();
    QString alasan;
    try {
        const RowWrite write = co_await updatePemutakhiran(no, std::move(values));
        alasan = alasanGagal(write);
    } catch (const std::exception &e) {
        devlog::write(QStringLiteral("listing update of \"%1\" failed: %2").arg(no, errorText(e)));
        alasan = officerText(e);
    }
    if (self) {
        self->sending_.erase(dialog);
        emit self->changed();
    }
    if (!alasan.isEmpty()) {
        devlog::write(QStringLiteral("listing update of \"%1\" not sent: %2").arg(no, alasan));
        gagal(alasan);
        co_return Hasil::Gagal;
    }
    if (self)
        self->reload_();
    dialogs.close(dialog);
    notices.show(QStringLiteral("Berhasil"), Notices::Success, QStringLiteral("Status Pengiriman"), Notices::Bottom);
    co_return Hasil::Terkirim;
}

QCoro::Task<RowWrite> PemutakhiranForm::updatePemutakhiran(QString no, Json values)
{
    const Worksheet sheet = co_await context_.sheets->requireWorksheet(worksheets::updating);
    if (sheet.info().rowCount == 0)
        co_return RowWrite{RowWrite::Outcome::NotWritten};
    co_return co_await sheet.writeRowByKey(std::move(no), std::move(values));
}

} // namespace kawero
