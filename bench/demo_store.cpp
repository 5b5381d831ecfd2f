// demo_store: writes the local store of a supervisor's phone, cached from the demo province
// through the app's own reader and store (see SupervisorStore.h). scripts/bench-memory runs the
// app on it.
//
//   demo_store --data-dir DIR [--households N] [--answers DIR] [--workbook FILE [--later-workbook FILE]]
//
// --answers also saves each worksheet's answer body, as the service sent it, to DIR/TITLE.json;
// --workbook saves the province the store was read from as the emulator's workbook file, so that
// the emulator can serve the app the very rows its store holds; --later-workbook saves it as the
// spreadsheet holds it later: a tenth of the households changed since the store was written.

#include "DemoService.h"
#include "SupervisorStore.h"

#include "data/store/LocalStore.h"

#include <demo/DemoProvince.h>
#include <sheetsemu/Emulator.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

using namespace kawero;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "demo_store: %s\n", qPrintable(message));
    return 1;
}

// The workbook file from, with every tenth household's name corrected as an officer would correct
// it in the spreadsheet, written to to.
void writeLater(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + from.toStdString());
    const QByteArray text = in.readAll();
    nlohmann::ordered_json book = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size());
    int changed = 0;
    for (auto &spreadsheet : book.at("spreadsheets"))
        for (auto &sheet : spreadsheet.at("sheets")) {
            if (sheet.at("title") != "sampel")
                continue;
            auto &rows = sheet.at("rows");
            const auto &header = rows.at(0);
            const auto name = std::find(header.begin(), header.end(), "namaRuta");
            if (name == header.end())
                throw std::runtime_error("the households have no column namaRuta");
            const auto column = std::size_t(name - header.begin());
            for (std::size_t r = 1; r < rows.size(); r += 10, ++changed)
                rows[r][column] = rows[r][column].get<std::string>() + " (diperbaiki)";
        }
    if (changed == 0)
        throw std::runtime_error("the workbook holds no households");
    const std::string out = book.dump();
    QFile file(to);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) != qint64(out.size()))
        throw std::runtime_error("cannot write " + to.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the local store of a supervisor's phone from the demo province."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Folder of the store to write."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption households(QStringLiteral("households"), QStringLiteral("Households (default 20000)."),
                                        QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption answers(QStringLiteral("answers"), QStringLiteral("Also save each answer body in DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption workbook(QStringLiteral("workbook"),
                                      QStringLiteral("Also save the province served as a workbook FILE."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption laterWorkbook(
        QStringLiteral("later-workbook"),
        QStringLiteral("With --workbook: also save the province with a tenth of its households changed as FILE."),
        QStringLiteral("FILE"));
    parser.addOptions({dataDir, households, answers, workbook, laterWorkbook});
    parser.process(app);

    if (!parser.isSet(dataDir))
        return fail(QStringLiteral("--data-dir DIR is required"));
    bool ok = false;
    const int count = parser.value(households).toInt(&ok);
    if (!ok || count < 1 || count > demo::maxHouseholds)
        return fail(QStringLiteral("--households wants a whole number from 1 to %1").arg(demo::maxHouseholds));
    const QDir dir(parser.value(dataDir));
    if (QFile::exists(dir.filePath(QLatin1String(LocalStore::kFileName))))
        return fail(dir.filePath(QLatin1String(LocalStore::kFileName)) + QStringLiteral(" exists; give an empty folder"));
    const QString answerDir = parser.value(answers);
    if (parser.isSet(laterWorkbook) && !parser.isSet(workbook))
        return fail(QStringLiteral("--later-workbook needs --workbook"));
    if (!answerDir.isEmpty() && !QDir().mkpath(answerDir))
        return fail(QStringLiteral("cannot make ") + answerDir);

    try {
        bench::DemoService service(count, bench::gatherInOneRegency);
        auto store = LocalStore::open(dir.path());
        if (!store->isPersistent())
            return fail(QStringLiteral("cannot write a store in ") + dir.path());
        const auto save = [&](const QString &title, const QByteArray &body) {
            QFile file(QDir(answerDir).filePath(title + QStringLiteral(".json")));
            if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
                throw std::runtime_error("cannot write " + file.fileName().toStdString());
        };
        const bench::SupervisorCache cache = bench::cacheAsSupervisor(
            service, *store, answerDir.isEmpty() ? std::function<void(const QString &, const QByteArray &)>() : save);
        std::printf("demo_store: %s: supervisor %s, %d households, %d census blocks\n",
                    qPrintable(store->databasePath()), qPrintable(cache.officer), cache.households, cache.censusBlocks);
        QString error;
        if (parser.isSet(workbook) && !service.emulator().saveFile(parser.value(workbook), &error))
            return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(workbook), error));
        if (parser.isSet(laterWorkbook))
            writeLater(parser.value(workbook), parser.value(laterWorkbook));
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
