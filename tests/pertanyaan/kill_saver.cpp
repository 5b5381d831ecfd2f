// Helper process of the kill test (kill_save.py): one step of the app's own code on a phone's
// store and the spreadsheet emulator, to be killed at any instant.
//
//   kill_saver --settings FILE --data-dir DIR save NO VALUE
//       Opens household NO in a questionnaire, answers every key an enumerator must fill (the
//       count "r203k" with VALUE) and presses Save. Prints "safe NO VALUE" the moment the
//       "Input Data" dialog would let the officer go ("Siap"), then "sent" or "kept" when the send
//       ended, and exits once nothing is under way.
//   kill_saver --settings FILE --data-dir DIR save-sync NO VALUE
//       As save, with the sample tab's sync of the offline list started the moment Save is pressed,
//       while the send is under way.
//   kill_saver --settings FILE --data-dir DIR sync
//       The sample tab's sync of the offline list; prints "synced SENT WAITING".
//   kill_saver --settings FILE --data-dir DIR check
//       Prints one JSON line: the offline list, the badge, and the "r203k" of every row of the
//       worksheet "sampel" by its "no" (a key written twice shows twice).
#include "app/config/AppPages.h"
#include "app/config/Registry.h"
#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/pertanyaan/PengirimanJawaban.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsGateway.h"
#include "data/sheets/Worksheets.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "platform/Clock.h"
#include "support/FakeLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace kawero;

namespace {

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

struct Phone {
    std::unique_ptr<LocalStore> store;
    SystemClock clock;
    SheetsGateway sheets;
    test::FakeLocation location;
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    OfficerSession session{*store};
    AppContext context{store.get(), &clock,    &registry, nullptr, &notices, &dialogs,
                       &sheets,     &session, &location, {}};
    Navigator navigator{context, AppPages::routes()};
    Registry qmlRegistry{context};

    Phone(const QString &dataDir, const QString &settings)
        : store(LocalStore::open(dataDir))
        , sheets(Settings::load(settings), clock)
    {
        context.navigator = &navigator;
        session.restore(); // as the app does at its start
        CloudBinding::dependencies(context);
    }

    bool busy()
    {
        return PengirimanJawaban::of(context).pendingWork() > 0
            || (registry.isCreated<CloudController>() && qmlRegistry.cloud()->pendingWork() > 0);
    }
};

QCoro::Task<int> save(Phone &phone, QString no, QString value, bool syncToo)
{
    QObject page;
    PertanyaanController &c = *phone.qmlRegistry.pertanyaan(&page);
    c.bukaRuta(QVariantMap{{QStringLiteral("no"), no}});
    c.onUpdate(QStringLiteral("sPencacahan"), QStringLiteral("Sudah"));
    c.onUpdate(QStringLiteral("r203k"), value);
    c.onUpdate(QStringLiteral("r203kp"), value);
    c.onUpdate(QStringLiteral("catatanKor"), QStringLiteral("1"));
    c.onUpdate(QStringLiteral("catatanKp"), QStringLiteral("1"));
    c.onUpdate(QStringLiteral("miskin"), QStringLiteral("Miskin"));
    if (!c.bisaSimpan())
        co_return 2;
    bool safe = false;
    QObject::connect(&c, &Controller::changed, &c, [&] {
        if (!safe && c.jawabanAman()) {
            safe = true;
            say("safe " + no.toStdString() + ' ' + value.toStdString());
        }
    });
    c.updateSampel();
    if (syncToo)
        phone.qmlRegistry.cloud()->updateOffline();
    while (c.kiriman() != PertanyaanController::Terkirim && c.kiriman() != PertanyaanController::Tersimpan)
        co_await phone.clock.wait(5, &page);
    say(c.kiriman() == PertanyaanController::Terkirim ? "sent" : "kept");
    co_return 0;
}

QCoro::Task<int> sync(Phone &phone)
{
    const CloudController::SyncResult result = co_await phone.qmlRegistry.cloud()->updateOffline();
    say("synced " + std::to_string(result.sent) + ' ' + std::to_string(result.waiting));
    co_return 0;
}

QCoro::Task<int> check(Phone &phone)
{
    const RowTable rows = co_await phone.sheets.readWorksheet(worksheets::sampelJawaban);
    Json counts = Json::object();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const std::string no(rows.value(r, "no").value_or(""));
        counts[no].push_back(std::string(rows.value(r, "r203k").value_or("")));
    }
    say(Json{{"list", offline::entries(*phone.store)}, {"badge", phone.session.badge()}, {"rows", counts}}.dump());
    co_return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("settings"), QStringLiteral("Settings file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("The phone's store."), QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("step"),
                                 QStringLiteral("save NO VALUE | save-sync NO VALUE | sync | check"));
    parser.process(app);
    const QStringList step = parser.positionalArguments();
    if (step.isEmpty())
        return 2;

    Phone phone(parser.value(QStringLiteral("data-dir")), parser.value(QStringLiteral("settings")));
    int code = 2;
    auto run = [&]() -> QCoro::Task<> {
        try {
            if ((step[0] == QLatin1String("save") || step[0] == QLatin1String("save-sync")) && step.size() == 3)
                code = co_await save(phone, step[1], step[2], step[0] == QLatin1String("save-sync"));
            else if (step[0] == QLatin1String("sync"))
                code = co_await sync(phone);
            else if (step[0] == QLatin1String("check"))
                code = co_await check(phone);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
        // What the step started (a reload after a send) ends before the process does.
        while (phone.busy())
            co_await phone.clock.wait(5, &phone.sheets);
        phone.store->flush();
        QCoreApplication::exit(code);
    };
    auto running = run();
    return QCoreApplication::exec();
}
