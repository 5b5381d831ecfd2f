/*
 * Runs one visit to a household's questionnaire: what the fields show, what the officer answers,
 * and the save. bukaRuta fills baris_ with the household's newest known values and isian_ with the
 * display state of each question, while onUpdate collects this visit's answers in jawaban_; checks
 * merge the second over the first. A save goes from updateSampel either straight to kirim, or
 * through simpanDulu and kirimSetelahLokasi when a location is still sought. Location requests
 * carry a number per question, so a late or overtaken one is ignored. Coroutines hold a QPointer
 * because the page may close while they wait.
 */
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/pertanyaan/JawabanTeks.h"
#include "app/features/dashboard/pertanyaan/PengirimanJawaban.h"
#include "app/session/OfficerSession.h"
#include "data/records/Fields.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"
#include "platform/Location.h"

#include <QJSEngine>

#include <array>
#include <functional>

namespace kawero {

namespace {

// The keys a household's row must hold before an officer of that role may save it, in the
// order they are tested.
constexpr std::array<const char *, 10> kWajibPml = {"sPemeriksaan", "art", "keluarMakan", "keluarNonmakan",
                                                    "komoditasMakan", "komoditasNonmakan", "sDokClean",
                                                    "catatanKor", "catatanKp", "tglKirim"};
constexpr std::array<const char *, 6> kWajibLain = {"sPencacahan", "r203k", "r203kp", "catatanKor", "catatanKp",
                                                    "miskin"};

// A cell of a row as text ("" for anything absent or empty).
QString cellOf(const Json &row, const QString &key)
{
    const Json *value = fields::find(row, key.toStdString());
    if (!value || value->is_null() || value->is_object() || value->is_array())
        return {};
    // Numbers and booleans get their text from textForm, so callers can test and show a cell
    // without caring how it was stored.
    return value->is_string() ? toQString(value->get<std::string>()) : fields::textForm(*value);
}

// The keys a row must hold before an officer of officer's role may save it, in checking order.
std::vector<const char *> wajib(const Petugas &officer)
{
    if (officer.status == QStringLiteral("PML"))
        return {kWajibPml.begin(), kWajibPml.end()};
    return {kWajibLain.begin(), kWajibLain.end()};
}

// Turns each value into a string, whatever its QVariant type; one without a text form, such as
// null or a map, becomes "" and so counts as unanswered.
Json rowOf(const QVariantMap &row)
{
    Json out = Json::object();
    for (auto it = row.begin(); it != row.end(); ++it)
        out[it.key().toStdString()] = it.value().toString().toStdString();
    return out;
}

} // namespace

void PertanyaanBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<PertanyaanController>(
        [&context] { return std::make_unique<PertanyaanController>(context); });
}

PertanyaanController::PertanyaanController(AppContext &context, QObject *parent)
    : Controller(parent)
    , context_(context)
    , location_(*context.location)
    , dibuat_(context.clock->now())
{
    // With neither year set and a clock in 2025, the wheels offer 2024 to 2025. A firstDateYear of
    // 2023 widens that to 2023, while one of 2026 still gives 2024 as the first year.
    const int year = dibuat_.date().year();
    const Settings &settings = context.sheets->settings();
    // The survey's years, and always the year before this one: an interview of late December is
    // entered in early January.
    tahunAwal_ = std::min(settings.firstDateYear.value_or(year), year - 1);
    tahunAkhir_ = settings.lastDateYear.value_or(std::max(year, tahunAwal_));
    // The answers leave through the app's one submission, which outlives every visit.
    PengirimanJawaban::of(context);
}

PertanyaanController::~PertanyaanController() = default;

// Gives the registered controller to the first page that claims it and again to that same page;
// another page gets a controller of its own, which lives as long as the page.
PertanyaanController *PertanyaanController::forPage(AppContext &context, QObject *page)
{
    ControllerRegistry &registry = *context.registry;
    const auto make = [&context] { return std::make_unique<PertanyaanController>(context); };
    auto *registered = registry.find<PertanyaanController>();
    if (!registered)
        registered = registry.findOrPutFor<PertanyaanController>(page, make);
    if (!registered->claimed_ || registered->page_ == page) {
        registered->claimed_ = true;
        registered->page_ = page;
        return registered;
    }
    // The registered controller belongs to a visit still open: this visit has its own, so that
    // neither saves the other's answers.
    PertanyaanController *own = make().release();
    // A parentless QObject returned to QML may otherwise be collected by the JavaScript engine;
    // its life is tied to the page below instead.
    QJSEngine::setObjectOwnership(own, QJSEngine::CppOwnership);
    own->claimed_ = true;
    own->page_ = page;
    connect(page, &QObject::destroyed, own, &QObject::deleteLater);
    // This controller is not in the registry, so its hooks are called here; without onInit it
    // would have no questions and no officer.
    own->onInit();
    own->onReady();
    return own;
}

// Loads the questions and the officer. When the store holds no list or one that cannot be parsed,
// it returns early and the questionnaire stays without questions.
void PertanyaanController::onInit()
{
    LocalStore &store = *context_.store;
    const std::optional<Json> stored = store.read(keys::daftarPertanyaan);
    if (!stored || !stored->is_array())
        return;
    std::vector<Pertanyaan> questions;
    try {
        questions = Pertanyaan::fromJsonList(*stored);
    } catch (const std::exception &) {
        return;
    }
    // restore comes before chosen, and the officer before the filter: the filter compares each
    // question with the officer's status, and wajib later picks the required keys by it.
    context_.session->restore();
    petugasAktif_ = context_.session->chosen();
    // Only the questions of the officer's role: the stored list may still be another role's.
    std::erase_if(questions, [&](const Pertanyaan &q) { return !q.petugas || q.petugas != petugasAktif_.status; });
    listPertanyaan_.setQuestions(std::move(questions));
}

void PertanyaanController::bukaRuta(const QVariantMap &row)
{
    bukaRuta(rowOf(row));
}

// Builds baris_ in layers, each over the one before: the list's row, answers sent but not yet
// reloaded, answers still queued. With "3" in the row, "4" sent and "5" queued, the field shows
// "5". None of this enters jawaban_, so opening a household does not count as answering.
void PertanyaanController::bukaRuta(const Json &row)
{
    baris_ = row.is_object() ? row : Json::object();
    // Answers sent whose reload of the list has not come yet, then answers still waiting to be
    // sent: the household's newest.
    const QString household = no();
    if (!household.isEmpty()) {
        const Json sent = PengirimanJawaban::of(context_).terkirimUntuk(household);
        for (const auto &[key, value] : sent.items())
            baris_[key] = value;
        const Json id = household.toStdString();
        for (const Json &entry : offline::entries(*context_.store)) {
            if (entry.value("id", Json()) != id)
                continue;
            // "id" is the offline list's own key, not a column of the household's row.
            for (const auto &[key, value] : entry.items())
                if (key != "id")
                    baris_[key] = value;
        }
    }
    devlog::write(Pertanyaan::pilihid(listPertanyaan_.questions()).join(QStringLiteral(", ")));
    // Only logged here; belumDijawab tells the officer about such a column, since no answer on
    // this page can fill it.
    for (const char *key : wajib(petugasAktif_)) {
        if (!ditanyakan(QLatin1String(key)) && !fields::find(baris_, key))
            devlog::write(QStringLiteral("kolom wajib \"%1\" tidak ada di baris ruta %2 dan tidak ditanyakan")
                              .arg(QLatin1String(key), household));
    }

    bool koordinat = false;
    // Prepares the display state of the question types that keep one; other types read nothing
    // from isian_. Only the setters that leave jawaban_ alone are used: pilihOpsi or pilihTanggal
    // would record the stored value as an answer of this visit.
    for (const Pertanyaan &q : listPertanyaan_.questions()) {
        const QString id = q.id.value_or(QString());
        const QString v = cellOf(baris_, id);
        const QString jenis = q.jenisPertanyaan.value_or(QString());
        if (jenis == QLatin1String("angka")) {
            const std::optional<QString> first = jawaban::angkaAwal(v);
            if (!first)
                devlog::write(QStringLiteral("isian %1 bukan bilangan bulat: %2").arg(id, v));
            // Text that is not a whole number leaves the field blank, but baris_ keeps it, so the
            // required-key check still finds the cell filled.
            isian(id).angkaAwal = first.value_or(QString());
        } else if (jenis == QLatin1String("pilihanbanyak")) {
            nilailah(id, v);
        } else if (jenis == QLatin1String("koordinat")) {
            isian(id).teksKoordinat = v;
            ambilderajat(id, v);
            koordinat = true;
        } else if (jenis == QLatin1String("jam")) {
            ambiljam(id, v);
        } else if (jenis == QLatin1String("tanggal")) {
            ambilhari(id, v);
        }
    }
    // Asked once however many coordinate questions there are, and only when there is at least one.
    if (koordinat)
        ambilpermisi();
    emit changed();
}

QString PertanyaanController::namaRuta() const
{
    return cellOf(baris_, QStringLiteral("namaRuta"));
}

QString PertanyaanController::no() const
{
    return cellOf(baris_, QStringLiteral("no"));
}

QVariantMap PertanyaanController::jawabanMap() const
{
    QVariantMap out;
    // get<std::string> throws on any other type; this relies on onUpdate storing strings only.
    for (const auto &[key, value] : jawaban_.items())
        out.insert(toQString(key), toQString(value.get<std::string>()));
    return out;
}

// Creates the state on first use, with the manual time starting at the controller's creation time.
// The reading methods go through isianOf instead, so that showing a question creates nothing.
PertanyaanController::Isian &PertanyaanController::isian(const QString &id)
{
    auto it = isian_.find(id);
    if (it == isian_.end()) {
        it = isian_.emplace(id, Isian{}).first;
        it->second.jamManual = dibuat_;
    }
    return it->second;
}

const PertanyaanController::Isian *PertanyaanController::isianOf(const QString &id) const
{
    const auto it = isian_.find(id);
    return it == isian_.end() ? nullptr : &it->second;
}

QString PertanyaanController::pilihan(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->pilihan : QString();
}

QString PertanyaanController::teksTanggal(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->teksTanggal : QString();
}

QStringList PertanyaanController::daftarJam(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->daftarJam : QStringList();
}

QDateTime PertanyaanController::jamManual(const QString &id) const
{
    const Isian *i = isianOf(id);
    // The same value a fresh Isian would hold, so the time shown does not jump when the state is
    // created.
    return i ? i->jamManual : dibuat_;
}

QString PertanyaanController::teksKoordinat(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->teksKoordinat : QString();
}

QString PertanyaanController::teksDerajat(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->teksDerajat : QString();
}

bool PertanyaanController::mencariLokasi(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i && i->mencariLokasi;
}

QString PertanyaanController::angkaAwal(const QString &id) const
{
    const Isian *i = isianOf(id);
    return i ? i->angkaAwal : QString();
}

// ---- Operations --------------------------------------------------------------------------

void PertanyaanController::onUpdate(const QString &id, const QString &value)
{
    // Stored as text even when empty: an answer cleared to "" still covers the row's value when
    // the two are merged, so a required question becomes unanswered again.
    jawaban_[id.toStdString()] = value.toStdString();
    devlog::write(jawaban::teksPeta(jawaban_));
    emit changed();
}

// Changes only what is shown; pilihOpsi pairs it with onUpdate to record the answer. The date and
// time setters below are split from their recording in the same way.
void PertanyaanController::nilailah(const QString &id, const QString &kode)
{
    isian(id).pilihan = kode;
    emit changedFor(id);
}

void PertanyaanController::ambilhari(const QString &id, const QString &teks)
{
    isian(id).teksTanggal = teks;
    emit changedFor(id);
}

void PertanyaanController::tambahhari(const QString &id, const QDate &date)
{
    isian(id).teksTanggal = jawaban::teksTanggal(date);
    emit changedFor(id);
}

void PertanyaanController::ambiljam(const QString &id, const QString &teks)
{
    // Splitting "" would give a list of one empty string, shown as a time that does not exist;
    // "a,b" gives the two entries a and b.
    isian(id).daftarJam = teks.isEmpty() ? QStringList() : teks.split(QLatin1Char(','));
    emit changed();
}

void PertanyaanController::tambahjam(const QString &id, const QDateTime &time)
{
    isian(id).daftarJam.append(jawaban::teksJam(time));
    emit changed();
}

void PertanyaanController::ubahjam(const QString &id, const QDateTime &time)
{
    isian(id).jamManual = time;
    emit changed();
}

// Changes the list only, and ignores a position outside it. hapusJam, which differs in one capital
// letter, also records the shortened list as the answer.
void PertanyaanController::hapusjam(const QString &id, int position)
{
    QStringList &times = isian(id).daftarJam;
    if (position >= 0 && position < times.size())
        times.removeAt(position);
    emit changed();
}

void PertanyaanController::ambilderajat(const QString &id, const QString &koordinat)
{
    const auto read = jawaban::bacaKoordinat(koordinat);
    if (read) {
        isian(id).teksDerajat = jawaban::derajatKoordinat(read->first, read->second);
    } else {
        devlog::write(QStringLiteral("tak ada data koordinat"));
        // Cleared so that the degrees of an earlier coordinate do not stay beside text that cannot
        // be read.
        isian(id).teksDerajat.clear();
    }
    emit changed();
}

// ---- Location ----------------------------------------------------------------------------

void PertanyaanController::ambilpermisi()
{
    // The answer is of no use; the failure neither.
    [](Location &location) -> QCoro::Task<> {
        // The location comes in as a parameter and not as a capture: the lambda object is gone
        // after this statement, and captures with it, while parameters live on in the coroutine's
        // frame.
        try {
            co_await location.currentPosition(kBatasLokasiMs);
        } catch (const std::exception &) {
        }
    }(location_);
}

void PertanyaanController::locationPermission(const QString &id)
{
    Isian &i = isian(id);
    if (i.mencariLokasi)
        return; // a fix is already sought for this question
    // Each request takes the next number. A second tap while the permission dialog of request 1 is
    // open starts request 2, and request 1 then stops at its lokasiBerlaku check.
    cariLokasi(id, ++i.lokasiKe);
}

// A request counts only while its number is the question's latest. Starting, answering, failing or
// overtaking a request raises the number: after request 1 has failed it stands at 2, and a fix
// arriving for 1 is dropped.
bool PertanyaanController::lokasiBerlaku(const QString &id, quint64 request) const
{
    const Isian *i = isianOf(id);
    return i && i->lokasiKe == request;
}

bool PertanyaanController::adaLokasiDicari() const
{
    return std::any_of(isian_.begin(), isian_.end(), [](const auto &entry) { return entry.second.mencariLokasi; });
}

// Gets the service switched on and the permission granted, then asks for positions until one is
// fresh, the limit passes or the request is overtaken. A refusal of either ends it quietly, before
// anything was marked as being sought.
QCoro::Task<> PertanyaanController::cariLokasi(QString id, quint64 request)
{
    // Tested after each co_await before a member is touched, since closing the page deletes the
    // controller. The local reference to the location lets the conditions below await without
    // going through this.
    QPointer<PertanyaanController> self(this);
    Location &location = location_;
    if (!co_await location.serviceEnabled()) {
        if (!self || !co_await location.requestService())
            co_return;
    }
    if (!self)
        co_return;
    if (co_await location.permission() == Location::Permission::Denied) {
        if (!self || co_await location.requestPermission() != Location::Permission::Granted)
            co_return;
    }
    if (!self || !lokasiBerlaku(id, request))
        co_return;

    // Set only once the permission is there: a save waits for a question with this flag, and must
    // not wait on a dialog the officer refused.
    isian(id).mencariLokasi = true;
    emit changed();
    // No fix in time ends the request; an answer that comes later counts for nothing.
    context_.clock->singleShot(kBatasLokasiMs, this, [this, id, request] {
        // The timer is left running when a fix arrives; the request number has moved on by then,
        // so lokasiGagal returns at once.
        lokasiGagal(id, request, QStringLiteral("no position within %1 ms").arg(kBatasLokasiMs));
    });
    // Taken after the dialogs, so that a position measured while they were open counts as old.
    const QDateTime asked = context_.clock->now();
    for (int stale = 0;;) {
        GeoFix fix;
        QString error;
        try {
            fix = co_await location.currentPosition(kBatasLokasiMs);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (!self || !lokasiBerlaku(id, request))
            co_return;
        if (!error.isEmpty())
            co_return lokasiGagal(id, request, error);
        // A fix without a valid timestamp cannot be judged and is accepted. If kFixLamaMaks were
        // 3, two old fixes would each lead to another try and the third would end the request.
        if (fix.timestamp.isValid() && fix.timestamp < asked) {
            // A fix measured before the request was made is not where the officer stands now.
            if (++stale < kFixLamaMaks)
                continue;
            co_return lokasiGagal(id, request, QStringLiteral("only fixes older than the request came"));
        }
        co_return lokasiDiterima(id, request, fix);
    }
}

// Expects a request that its caller has just found valid. The order matters: the flag is cleared
// and the coordinate recorded before kirimSetelahLokasi, which does nothing while a search is
// under way and sends jawaban_ as it stands.
void PertanyaanController::lokasiDiterima(const QString &id, quint64 request, const GeoFix &fix)
{
    Isian &i = isian(id);
    i.lokasiKe = request + 1; // this request is answered
    devlog::write(QStringLiteral("llllooooo"));
    i.teksKoordinat = jawaban::teksKoordinat(fix.latitude, fix.longitude);
    devlog::write(i.teksKoordinat);
    i.teksDerajat = jawaban::derajatKoordinat(fix.latitude, fix.longitude);
    i.mencariLokasi = false;
    devlog::write(QStringLiteral("ooooo"));
    emit changed();
    onUpdate(id, i.teksKoordinat);
    kirimSetelahLokasi(true);
}

// Reached from the timer as well as from the search; whichever comes first raises the number, so
// the officer sees one notice. A coordinate shown from before is kept.
void PertanyaanController::lokasiGagal(const QString &id, quint64 request, const QString &error)
{
    if (!lokasiBerlaku(id, request))
        return;
    Isian &i = isian(id);
    ++i.lokasiKe;
    devlog::write(error);
    i.mencariLokasi = false;
    emit changed();
    context_.notices->show(QStringLiteral("Lokasi belum didapat. Coba lagi, atau isi koordinat lewat Manual."),
                           Notices::Warning);
    kirimSetelahLokasi(false);
}

// ---- What the officer does ---------------------------------------------------------------

void PertanyaanController::pilihOpsi(const QString &id, const QString &kode)
{
    nilailah(id, kode);
    onUpdate(id, kode);
}

QVariantMap PertanyaanController::ketikAngka(const QString &id, const QString &teks, int caret)
{
    // The field gets the regrouped text and the caret's new place, while the answer recorded is
    // the form angkaJawaban makes of that text.
    const jawaban::Angka angka = jawaban::regroup(teks, caret);
    onUpdate(id, jawaban::angkaJawaban(angka.teks));
    return {{QStringLiteral("teks"), angka.teks}, {QStringLiteral("caret"), angka.caret}};
}

void PertanyaanController::tanggalSekarang(const QString &id)
{
    tambahhari(id, context_.clock->now().date());
    onUpdate(id, teksTanggal(id));
}

// The date the wheels open at: the one answered, or today when there is none or it cannot be read,
// moved into the years offered.
QDate PertanyaanController::tanggalAwal(const QString &id) const
{
    const QDate date = jawaban::bacaTanggal(teksTanggal(id)).value_or(context_.clock->now().date());
    if (date.year() >= tahunAwal_ && date.year() <= tahunAkhir_)
        return date;
    // The same day of the nearest year offered.
    const int year = std::clamp(date.year(), tahunAwal_, tahunAkhir_);
    // The day is cut to the month's length: 29 February 2024 with 2025 as the first year becomes
    // 28 February 2025, where keeping 29 would give an invalid date.
    return QDate(year, date.month(), std::min(date.day(), QDate(year, date.month(), 1).daysInMonth()));
}

void PertanyaanController::pilihTanggal(const QString &id, const QDate &date)
{
    tambahhari(id, date);
    onUpdate(id, jawaban::teksTanggal(date));
}

void PertanyaanController::tanggalOk(const QString &id)
{
    // OK without turning a wheel takes the date they stood at. A date already there was recorded
    // by putarTanggal or came with the row, and the latter is not made an answer of this visit.
    if (!teksTanggal(id).isEmpty())
        return;
    pilihTanggal(id, tanggalAwal(id));
}

namespace {

QVariantMap roda(const QDate &date, int tahunAwal, int tahunAkhir)
{
    return {{QStringLiteral("tahun"), date.year()},         {QStringLiteral("bulan"), date.month()},
            {QStringLiteral("hari"), date.day()},           {QStringLiteral("tahunAwal"), tahunAwal},
            {QStringLiteral("tahunAkhir"), tahunAkhir}};
}

// Reads the keys that roda writes. A missing one reads as 0, which for the month or day gives an
// invalid date that the callers drop.
QDate tanggalRoda(const QVariantMap &roda)
{
    return QDate(roda.value(QStringLiteral("tahun")).toInt(), roda.value(QStringLiteral("bulan")).toInt(),
                 roda.value(QStringLiteral("hari")).toInt());
}

} // namespace

QVariantMap PertanyaanController::bukaTanggal(const QString &id) const
{
    return roda(tanggalAwal(id), tahunAwal_, tahunAkhir_);
}

void PertanyaanController::putarTanggal(const QString &id, const QVariantMap &wheels)
{
    const QDate date = tanggalRoda(wheels);
    // While the wheels pass a day the month lacks, such as 31 February, the last valid date stays
    // the answer.
    if (date.isValid())
        pilihTanggal(id, date);
}

// Opening also sets the manual time to now, so pressing OK without turning a wheel adds the time
// of opening.
QVariantMap PertanyaanController::bukaJam(const QString &id)
{
    const QDateTime shown = bukaJamManual(id);
    QVariantMap wheels = roda(shown.date(), tahunAwal_, tahunAkhir_);
    wheels.insert(QStringLiteral("jam"), shown.time().hour());
    wheels.insert(QStringLiteral("menit"), shown.time().minute());
    return wheels;
}

void PertanyaanController::putarJam(const QString &id, const QVariantMap &wheels)
{
    const QDate date = tanggalRoda(wheels);
    const QTime time(wheels.value(QStringLiteral("jam")).toInt(), wheels.value(QStringLiteral("menit")).toInt());
    // Only moves the manual time; unlike a date, nothing is recorded until jamOk adds it to the
    // list.
    if (date.isValid() && time.isValid())
        ubahjam(id, QDateTime(date, time));
}

void PertanyaanController::recordJam(const QString &id)
{
    // The inverse of ambiljam: the whole list becomes one comma-separated answer. Removing the
    // last time records "", which leaves the question unanswered.
    onUpdate(id, daftarJam(id).join(QLatin1Char(',')));
}

void PertanyaanController::jamSekarang(const QString &id)
{
    tambahjam(id, context_.clock->now());
    recordJam(id);
}

QDateTime PertanyaanController::bukaJamManual(const QString &id)
{
    QDateTime now = context_.clock->now();
    // Drops the seconds, which the wheels do not offer.
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    ubahjam(id, now);
    return now;
}

void PertanyaanController::jamOk(const QString &id)
{
    tambahjam(id, jamManual(id));
    recordJam(id);
}

void PertanyaanController::hapusJam(const QString &id, int position)
{
    hapusjam(id, position);
    recordJam(id);
    devlog::write(QLatin1Char('[') + daftarJam(id).join(QStringLiteral(", ")) + QLatin1Char(']'));
}

void PertanyaanController::koordinatManual(const QString &id, const QString &teks)
{
    Isian &i = isian(id);
    // Raising the number makes the running request stale, and clearing the flag lets a save
    // waiting for the location go on.
    if (i.mencariLokasi) {
        // What the officer typed wins over a fix still on its way.
        ++i.lokasiKe;
        i.mencariLokasi = false;
    }
    i.teksKoordinat = teks;
    onUpdate(id, teks);
    ambilderajat(id, teks);
    // After onUpdate, so that a waiting save sends the typed coordinate; true, because the
    // question has its answer and needs no remark about a missing location.
    kirimSetelahLokasi(true);
}

// ---- Save --------------------------------------------------------------------------------

bool PertanyaanController::mapContainsValues(const Json &row) const
{
    // This visit's answers cover the row's, so a cleared answer counts as missing even if the row
    // has a value. Besides the required keys, at least one answer of this visit is needed: a
    // complete row alone cannot be saved.
    Json merged = row.is_object() ? row : Json::object();
    for (const auto &[key, value] : jawaban_.items())
        merged[key] = value;
    devlog::write(jawaban::teksPeta(merged));
    devlog::write(jawaban::teksPeta(row));
    devlog::write(jawaban::teksPeta(jawaban_));

    const auto filled = [&](const char *key) { return !cellOf(merged, QLatin1String(key)).isEmpty(); };
    const std::vector<const char *> keys = wajib(petugasAktif_);
    return std::all_of(keys.begin(), keys.end(), filled) && !jawaban_.empty();
}

QStringList PertanyaanController::belumDijawab() const
{
    QStringList missing;
    // While a save waits or sends, the list stays empty, as the save button is then held back by
    // that and not by missing answers.
    if (kiriman_ != BelumDisimpan && kiriman_ != Terkirim && kiriman_ != Tersimpan)
        return missing;
    Json merged = baris_;
    for (const auto &[key, value] : jawaban_.items())
        merged[key] = value;
    QStringList ids;
    for (const char *key : wajib(petugasAktif_)) {
        const QString id = QLatin1String(key);
        if (!cellOf(merged, id).isEmpty())
            continue;
        // A key that no question of this role asks and that the row lacks: the spreadsheet's fault.
        if (!ditanyakan(id) && !fields::find(baris_, key))
            missing << QStringLiteral("kolom \"%1\" tidak ada di data ruta ini (masalah spreadsheet, hubungi admin)").arg(id);
        else
            ids << id;
    }
    // Unanswered questions come first, then missing columns; the remark that nothing was answered
    // yet goes in front of both.
    missing = Pertanyaan::teksUntuk(listPertanyaan_.questions(), ids) + missing;
    if (jawaban_.empty())
        missing.prepend(QStringLiteral("belum ada jawaban di kunjungan ini"));
    return missing;
}

bool PertanyaanController::ditanyakan(const QString &id) const
{
    const std::vector<Pertanyaan> &questions = listPertanyaan_.questions();
    return std::any_of(questions.begin(), questions.end(), [&](const Pertanyaan &q) { return q.id == id; });
}

bool PertanyaanController::adaPerubahan() const
{
    // Compared with the copy taken at the last save, so typing the same value again is no change.
    // A failed send is none either: those answers wait in the offline list.
    return !jawaban_.empty() && jawaban_ != jawabanDisimpan_;
}

bool PertanyaanController::bisaSimpan() const
{
    // No new save while one waits or sends. The household's number is needed too, since both the
    // offline entry and the row are found by it.
    return (kiriman_ == BelumDisimpan || kiriman_ == Terkirim || kiriman_ == Tersimpan) && !no().isEmpty()
        && mapContainsValues(baris_);
}

QString PertanyaanController::pesanKiriman() const
{
    using Sebab = PengirimanJawaban::Sebab;
    QString pesan;
    switch (kiriman_) {
    case MenungguLokasi:
        pesan = jawabanAman_ ? QStringLiteral("Jawaban sudah tersimpan di HP ini. Menunggu lokasi, lalu dikirim.")
                             : QStringLiteral("Menunggu lokasi, lalu dikirim.");
        break;
    case Mengirim:
        pesan = QStringLiteral("Mengirim jawaban...");
        break;
    case Terkirim:
        pesan = QStringLiteral("Jawaban terkirim.");
        break;
    case Tersimpan:
        switch (hasil_.sebab) {
        case Sebab::MasihAntre:
            pesan = QStringLiteral("Jawaban terkirim, tetapi masih ada jawaban ruta ini yang menunggu dikirim "
                                   "lewat tombol kirim di halaman Sampel.");
            break;
        case Sebab::KolomTidakAda:
            pesan = QStringLiteral("Jawaban pertanyaan berikut belum terkirim karena kolomnya tidak ada di "
                                   "spreadsheet: %1. Jawaban itu disimpan di HP ini; hubungi admin.")
                        .arg(Pertanyaan::teksUntuk(listPertanyaan_.questions(), hasil_.tanpaKolom)
                                 .join(QStringLiteral("; ")));
            break;
        case Sebab::RutaTidakAda:
            pesan = QStringLiteral("Belum terkirim: ruta ini tidak ditemukan di spreadsheet. Jawaban disimpan di "
                                   "HP ini; hubungi pengawas.");
            break;
        case Sebab::BarisBergeser:
            pesan = QStringLiteral("Belum terkirim: baris di spreadsheet sedang diubah orang lain. Jawaban "
                                   "disimpan di HP ini dan dikirim nanti lewat tombol kirim di halaman Sampel.");
            break;
        case Sebab::TanpaJudul:
            pesan = QStringLiteral("Belum terkirim: lembar \"sampel\" di spreadsheet belum berisi baris judul. "
                                   "Jawaban disimpan di HP ini; hubungi admin.");
            break;
        // Tidak does not come up here, since kirim sets Terkirim for it; it is listed to keep the
        // switch complete.
        case Sebab::Gagal:
        case Sebab::Tidak:
            pesan = QStringLiteral("Belum terkirim. Jawaban disimpan di HP ini dan dikirim nanti "
                                   "lewat tombol kirim di halaman Sampel.");
            break;
        }
        break;
    case BelumDisimpan:
        // Returns at once, so that neither of the remarks below is attached to an empty message.
        return {};
    }
    if (tanpaKoordinat_)
        pesan += QStringLiteral(" Lokasi tidak didapat: jawaban disimpan tanpa koordinat.");
    // Put in front of whatever else is said: until the commit holds, closing the app could lose
    // the answers.
    if (belumAman_)
        pesan = QStringLiteral("Jawaban BELUM aman tersimpan di HP ini (penyimpanan gagal, dicoba lagi). "
                               "Jangan tutup aplikasi. ")
            + pesan;
    return pesan;
}

// Sends a waiting save once two things have ended, in either order: the location searches and the
// write-ahead. Each of them calls this when it ends, and the last one gets through.
void PertanyaanController::kirimSetelahLokasi(bool didapat)
{
    if (!kirimSetelahLokasi_ || adaLokasiDicari())
        return;
    if (!didapat)
        tanpaKoordinat_ = true;
    if (!simpanSelesai_)
        return; // the save's write-ahead sends once it ends
    // Cleared before sending so that a later call does not send again. jawaban_ is passed anew
    // because it may now hold a coordinate that the write-ahead did not have.
    kirimSetelahLokasi_ = false;
    kirim(no(), jawaban_);
}

// Once true, stays true for this save: after a write-ahead that reached the disk, a failed commit
// in kirim does not bring the warning back. The QPointer is needed because the retries may outlive
// the visit.
std::function<void(bool)> PertanyaanController::saatAman()
{
    return [self = QPointer<PertanyaanController>(this)](bool aman) {
        if (!self)
            return;
        self->jawabanAman_ = self->jawabanAman_ || aman;
        self->belumAman_ = !self->jawabanAman_;
        emit self->changed();
    };
}

void PertanyaanController::setKiriman(Kiriman kiriman)
{
    kiriman_ = kiriman;
    emit changed();
}

void PertanyaanController::updateSampel()
{
    if (!bisaSimpan())
        return;
    // The state of the last save is reset before setKiriman, whose signal makes the page read the
    // message again; otherwise it could show the earlier result.
    jawabanDisimpan_ = jawaban_;
    jawabanAman_ = false;
    belumAman_ = false;
    simpanSelesai_ = false;
    tanpaKoordinat_ = false;
    hasil_ = {};
    // A fix under way becomes part of the answers before they are sent: the dialog waits for it
    // (up to its limit), and without it they go without the coordinate, which the dialog says.
    kirimSetelahLokasi_ = adaLokasiDicari();
    setKiriman(kirimSetelahLokasi_ ? MenungguLokasi : Mengirim);
    // The answers go to disk at once even while the location is sought, so a wait for a fix does
    // not leave them in memory only.
    if (kirimSetelahLokasi_)
        simpanDulu(no(), jawaban_);
    else
        kirim(no(), jawaban_);
}

// Writes ahead without sending, and then lets kirimSetelahLokasi decide: it sends now if the
// search has ended meanwhile, or leaves that to the search.
QCoro::Task<> PertanyaanController::simpanDulu(QString household, Json answers)
{
    QPointer<PertanyaanController> self(this);
    auto keeping = PengirimanJawaban::of(context_).simpan(household, std::move(answers), saatAman());
    co_await keeping;
    if (!self)
        co_return;
    simpanSelesai_ = true;
    emit changed();
    // true only means that there is no failure to report from here; a failed search has already
    // set tanpaKoordinat_.
    kirimSetelahLokasi(true);
}

QCoro::Task<> PertanyaanController::kirim(QString household, Json answers)
{
    QPointer<PertanyaanController> self(this);
    // A direct save has no separate write-ahead to wait for; the submission's kirim does its own.
    simpanSelesai_ = true;
    if (kiriman_ != Mengirim)
        setKiriman(Mengirim);
    auto sending = PengirimanJawaban::of(context_).kirim(household, std::move(answers), saatAman());
    const PengirimanJawaban::Hasil hasil = co_await sending;
    // With the page gone only the display of the result is skipped; the submission has finished
    // its work by then.
    if (!self)
        co_return;
    // Stored before setKiriman, because its signal makes pesanKiriman read the reason.
    hasil_ = hasil;
    setKiriman(hasil.terkirim() ? Terkirim : Tersimpan);
}

} // namespace kawero
