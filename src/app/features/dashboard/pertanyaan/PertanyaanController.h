#pragma once

#include "app/core/Controller.h"
#include "app/features/dashboard/pertanyaan/PengirimanJawaban.h"
#include "app/features/dashboard/pertanyaan/PertanyaanModel.h"
#include "data/Json.h"
#include "data/records/Petugas.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>

namespace kawero {

struct AppContext;
class CloudController;
class Location;
struct GeoFix;

// State and operations of one visit of a household's questionnaire: the questions of the chosen
// officer's role, the household's row, the answers given in this visit (question id -> text, in
// the order first given), and what each question's input shows. Every question keeps its own
// working values (chosen option, date, times, coordinate and its degrees form, a position fix
// under way), primed from the household's stored value when the household is opened.
//
// Notices: changed() reaches every general observer; changedFor(id) only the inputs of that
// question. The controller ends with its screen; nothing it started resumes into it afterwards.
// Saving hands the answers to PengirimanJawaban, which outlives the visit: from the moment they
// are safe on the device (jawabanAman) they reach the spreadsheet or wait in the offline list.
class PertanyaanController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
    Q_PROPERTY(kawero::PertanyaanModel *listPertanyaan READ listPertanyaan CONSTANT)
    Q_PROPERTY(QString namaRuta READ namaRuta NOTIFY changed)
    Q_PROPERTY(QVariantMap jawaban READ jawabanMap NOTIFY changed)
    Q_PROPERTY(bool bisaSimpan READ bisaSimpan NOTIFY changed)
    Q_PROPERTY(kawero::PertanyaanController::Kiriman kiriman READ kiriman NOTIFY changed)
    Q_PROPERTY(bool jawabanAman READ jawabanAman NOTIFY changed)
    Q_PROPERTY(bool bisaSelesai READ bisaSelesai NOTIFY changed)
    Q_PROPERTY(QStringList belumDijawab READ belumDijawab NOTIFY changed)
    Q_PROPERTY(bool adaPerubahan READ adaPerubahan NOTIFY changed)
    Q_PROPERTY(QString pesanKiriman READ pesanKiriman NOTIFY changed)
    Q_PROPERTY(int tahunAwal READ tahunAwal CONSTANT)
    Q_PROPERTY(int tahunAkhir READ tahunAkhir CONSTANT)
public:
    // Where the answers of a save are.
    enum Kiriman {
        BelumDisimpan,  // Save not pressed yet
        MenungguLokasi, // kept on the device; sent once the position fix under way ends (or fails)
        Mengirim,       // being sent
        Terkirim,       // in the household's row, nothing of the household waits
        Tersimpan,      // kept on the device (all or some), to be sent by the sample tab's sync
    };
    Q_ENUM(Kiriman)

    // A position request ends after this long without a fix.
    static constexpr int kBatasLokasiMs = 30000;
    // Fixes older than their request that are dropped before the request gives up.
    static constexpr int kFixLamaMaks = 3;

    explicit PertanyaanController(AppContext &context, QObject *parent = nullptr);
    ~PertanyaanController() override;

    // The controller of page's visit: the one the registry holds, when no other visit has it;
    // otherwise one of the page's own. Either ends with the page.
    static PertanyaanController *forPage(AppContext &context, QObject *page);

    // Reads the questions stored for the chosen officer and keeps those of his role; without
    // stored questions, none are shown and the officer stays unread.
    void onInit() override;

    // Opens the household: its row as read from "sampel" (header -> text), with the answers that
    // wait for it in the offline list laid over it; primes every question's input from it.
    Q_INVOKABLE void bukaRuta(const QVariantMap &row);
    void bukaRuta(const Json &row);

    // --- State ----------------------------------------------------------------------------
    PertanyaanModel *listPertanyaan() { return &listPertanyaan_; }
    const Petugas &petugasAktif() const { return petugasAktif_; }
    // The household's row as opened (queued answers laid over it).
    const Json &baris() const { return baris_; }
    QString namaRuta() const;
    QString no() const;
    // The answers of this visit: id -> text, in the order first given.
    const Json &jawaban() const { return jawaban_; }
    QVariantMap jawabanMap() const;

    // What the input of question id shows.
    Q_INVOKABLE QString pilihan(const QString &id) const;
    Q_INVOKABLE QString teksTanggal(const QString &id) const;
    Q_INVOKABLE QStringList daftarJam(const QString &id) const;
    Q_INVOKABLE QDateTime jamManual(const QString &id) const;
    Q_INVOKABLE QString teksKoordinat(const QString &id) const;
    Q_INVOKABLE QString teksDerajat(const QString &id) const;
    Q_INVOKABLE bool mencariLokasi(const QString &id) const;
    // The number field's first text.
    Q_INVOKABLE QString angkaAwal(const QString &id) const;

    // --- Operations -----------------------------------------------------------------------
    // Records the answer of question id (a new id goes last; a known one keeps its place).
    Q_INVOKABLE void onUpdate(const QString &id, const QString &value);
    void nilailah(const QString &id, const QString &kode);
    void ambilhari(const QString &id, const QString &teks);
    void tambahhari(const QString &id, const QDate &date);
    void ambiljam(const QString &id, const QString &teks);
    void tambahjam(const QString &id, const QDateTime &time);
    void ubahjam(const QString &id, const QDateTime &time);
    void hapusjam(const QString &id, int position);
    void ambilderajat(const QString &id, const QString &koordinat);
    // Asks for the position once and drops the answer (wakes the receiver up).
    void ambilpermisi();
    // The location flow for coordinate question id: service on, permission, then one fix within
    // kBatasLokasiMs; the fix becomes the question's coordinate and answer. A failure, or no fix
    // in time, ends it with a notice.
    Q_INVOKABLE void locationPermission(const QString &id);

    // --- What the officer does on the screen ----------------------------------------------
    // A multiple-choice box tapped.
    Q_INVOKABLE void pilihOpsi(const QString &id, const QString &kode);
    // The number field edited: records its digits; gives the field's new text and caret
    // ({teks, caret}).
    Q_INVOKABLE QVariantMap ketikAngka(const QString &id, const QString &teks, int caret);
    // "Sekarang" of a date question: today.
    Q_INVOKABLE void tanggalSekarang(const QString &id);
    // The date the date popup starts at: the question's date, else today (within the years offered).
    QDate tanggalAwal(const QString &id) const;
    // The date popup's picker moved.
    void pilihTanggal(const QString &id, const QDate &date);
    // "OK" of the date popup: records the date shown when the question has none yet.
    Q_INVOKABLE void tanggalOk(const QString &id);
    // "Jam" of a time-list question: now.
    Q_INVOKABLE void jamSekarang(const QString &id);
    // The time popup opens: it shows (and "OK" adds) the current minute until the picker moves.
    QDateTime bukaJamManual(const QString &id);
    // "OK" of the time popup: adds the time it shows.
    Q_INVOKABLE void jamOk(const QString &id);
    // The popups' pickers as their wheels: {tahun, bulan, hari} and for the time popup also
    // {jam, menit}. Opening gives what the picker starts at, with the years it offers
    // ({tahunAwal, tahunAkhir}); turning records it.
    Q_INVOKABLE QVariantMap bukaTanggal(const QString &id) const;
    Q_INVOKABLE void putarTanggal(const QString &id, const QVariantMap &roda);
    Q_INVOKABLE QVariantMap bukaJam(const QString &id);
    Q_INVOKABLE void putarJam(const QString &id, const QVariantMap &roda);
    // The delete mark of the time at position.
    Q_INVOKABLE void hapusJam(const QString &id, int position);
    // "Simpan" of the "Koordinat" dialog: the text becomes the answer and the coordinate; a fix
    // under way for the question is dropped.
    Q_INVOKABLE void koordinatManual(const QString &id, const QString &teks);

    // --- Save -----------------------------------------------------------------------------
    // The household row (queued answers laid over it) with the answers over it holds a value for
    // every key the officer's role requires, and at least one answer was given.
    bool mapContainsValues(const Json &row) const;
    // Save is enabled: the household has a "no", mapContainsValues, and no save is under way.
    bool bisaSimpan() const;
    // What keeps Save disabled, for the officer, in checking order: "no answer yet" when none was
    // given, then the text of each required question still without a value; a required key that
    // no question of the role asks and the row lacks is named as a fault of the spreadsheet.
    // Empty while a save is under way.
    QStringList belumDijawab() const;
    // Answers were given that no Save has taken: leaving now drops them.
    bool adaPerubahan() const;
    // Save: keeps the answers on the device, then (after a fix under way) sends them.
    Q_INVOKABLE void updateSampel();
    Kiriman kiriman() const { return kiriman_; }
    // The answers are safe: on disk, or in the household's row.
    bool jawabanAman() const { return jawabanAman_; }
    // "Siap" may end the visit: the answers are safe and no position fix is awaited for them.
    bool bisaSelesai() const { return jawabanAman_ && kiriman_ != MenungguLokasi; }
    // What the "Input Data" dialog tells the officer about the save.
    QString pesanKiriman() const;

    int tahunAwal() const { return tahunAwal_; }
    int tahunAkhir() const { return tahunAkhir_; }

signals:
    // A notice for the inputs of question id only.
    void changedFor(const QString &id);

private:
    // The working values of one question.
    struct Isian {
        QString pilihan;
        QString teksTanggal;
        QStringList daftarJam;
        QDateTime jamManual;
        QString teksKoordinat;
        QString teksDerajat;
        QString angkaAwal;
        bool mencariLokasi = false;
        quint64 lokasiKe = 0; // the position request whose answer counts
    };
    Isian &isian(const QString &id);
    const Isian *isianOf(const QString &id) const;

    QCoro::Task<> cariLokasi(QString id, quint64 request);
    void lokasiDiterima(const QString &id, quint64 request, const GeoFix &fix);
    void lokasiGagal(const QString &id, quint64 request, const QString &error);
    bool lokasiBerlaku(const QString &id, quint64 request) const;
    // A question of the officer's role asks id.
    bool ditanyakan(const QString &id) const;
    bool adaLokasiDicari() const;
    void recordJam(const QString &id);
    QCoro::Task<> simpanDulu(QString no, Json answers);
    QCoro::Task<> kirim(QString no, Json answers);
    // After a save that waited for a position: sends, or says the coordinate did not come.
    void kirimSetelahLokasi(bool didapat);
    void setKiriman(Kiriman kiriman);
    std::function<void(bool)> saatAman();

    AppContext &context_;
    Location &location_;
    PertanyaanModel listPertanyaan_;
    Petugas petugasAktif_;
    Json baris_ = Json::object();
    Json jawaban_ = Json::object();
    std::map<QString, Isian> isian_;
    QDateTime dibuat_;
    int tahunAwal_;
    int tahunAkhir_;
    QPointer<QObject> page_;
    bool claimed_ = false;
    Kiriman kiriman_ = BelumDisimpan;
    bool jawabanAman_ = false;
    bool belumAman_ = false; // the first commit of the save failed; it is being tried again
    bool kirimSetelahLokasi_ = false;
    bool simpanSelesai_ = false; // the save's write-ahead ended (on disk or not)
    Json jawabanDisimpan_ = Json::object(); // the answers of the last Save
    bool tanpaKoordinat_ = false; // the save waited for a position that did not come
    PengirimanJawaban::Hasil hasil_;
};

struct PertanyaanBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
