#include "Serve.h"

#include "sheetsemu/Emulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <optional>
#include <tuple>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop through a socket pair, outside the signal handler.
void quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path);
    const QByteArray text = QByteArray::number(port) + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

// The quota the options ask for: nullopt when a number is bad; an empty quota when none is on.
std::optional<std::optional<sheetsemu::Quota>> quotaOption(const QCommandLineParser &parser)
{
    const QString perUser = QStringLiteral("quota-per-user");
    const QString perProject = QStringLiteral("quota-per-project");
    if (!parser.isSet(QStringLiteral("quota")) && !parser.isSet(perUser) && !parser.isSet(perProject))
        return std::optional<sheetsemu::Quota>();
    sheetsemu::Quota quota;
    for (const auto &[option, reads, writes] : {std::tuple{perUser, &quota.readsPerUser, &quota.writesPerUser},
                                                std::tuple{perProject, &quota.readsPerProject, &quota.writesPerProject}}) {
        if (!parser.isSet(option))
            continue;
        bool ok = false;
        const int limit = parser.value(option).toInt(&ok);
        if (!ok || limit < 1)
            return std::nullopt;
        *reads = limit;
        *writes = limit;
    }
    return quota;
}

} // namespace

int runServe(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("serve"), QStringLiteral("Serve the workbook."));
    parser.addOptions({
        {QStringLiteral("data"), QStringLiteral("Workbook file, created when missing."), QStringLiteral("FILE")},
        {QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."), QStringLiteral("N"),
         QStringLiteral("0")},
        {QStringLiteral("port-file"), QStringLiteral("Write the port here once listening."), QStringLiteral("F")},
        {QStringLiteral("quiet"), QStringLiteral("Do not log requests.")},
        {QStringLiteral("quota"),
         QStringLiteral("Refuse requests over the service's quotas: 60 reads and 60 writes a minute per account, "
                        "300 and 300 per project.")},
        {QStringLiteral("quota-per-user"), QStringLiteral("Reads, and writes, a minute per account (implies --quota)."),
         QStringLiteral("N")},
        {QStringLiteral("quota-per-project"),
         QStringLiteral("Reads, and writes, a minute for all accounts together (implies --quota)."), QStringLiteral("N")},
    });
    parser.addHelpOption();
    parser.process(arguments);
    QTextStream err(stderr);
    const QString data = parser.value(QStringLiteral("data"));
    bool portOk = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (data.isEmpty() || !portOk || port > 65535) {
        err << "serve: --data FILE is required and --port must be 0..65535\n";
        return 2;
    }

    const auto quota = quotaOption(parser);
    if (!quota) {
        err << "serve: --quota-per-user and --quota-per-project take a positive number\n";
        return 2;
    }

    sheetsemu::Emulator emulator;
    emulator.setQuota(*quota);
    QString error;
    const bool ready = QFile::exists(data) ? emulator.loadFile(data, &error) : emulator.saveFile(data, &error);
    if (!ready) {
        err << "serve: " << error << '\n';
        return 1;
    }
    emulator.setDataFile(data);
    if (!emulator.listen(quint16(port))) {
        err << "serve: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    const QString portFile = parser.value(QStringLiteral("port-file"));
    if (!portFile.isEmpty() && !writePortFile(portFile, emulator.port())) {
        err << "serve: cannot write " << portFile << '\n';
        return 1;
    }
    if (!parser.isSet(QStringLiteral("quiet"))) {
        QObject::connect(&emulator, &sheetsemu::Emulator::requestServed, [](const QString &line) {
            QTextStream(stderr) << line << '\n';
        });
        err << "kawero-sheets-emulator: serving " << data << " on " << emulator.baseUrl().toString() << '\n';
        err.flush();
    }
    quitOnSignals(*QCoreApplication::instance());
    return QCoreApplication::exec();
}
