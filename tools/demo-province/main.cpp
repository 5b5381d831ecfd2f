// kawero-demo-province: writes the demo province "Selora" as a workbook file of the
// spreadsheet emulator.

#include "demo/DemoProvince.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <limits>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kawero-demo-province: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kawero-demo-province");

    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the demo province Selora as a spreadsheet emulator workbook.");
    parser.addHelpOption();
    const QCommandLineOption out("out", "Workbook file to write.", "FILE");
    const QCommandLineOption seed("seed", "Seed of the generator (default 20261217).", "N");
    const QCommandLineOption households("households", "Sampled households (default 1200).", "N");
    const QCommandLineOption date("date", "The day the schedule is laid around (default: today).", "YYYY-MM-DD");
    const QCommandLineOption id("spreadsheet-id", "Id of the spreadsheet (default selora-demo).", "ID");
    const QCommandLineOption force("force", "Overwrite FILE if it exists.");
    parser.addOptions({out, seed, households, date, id, force});
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument " + parser.positionalArguments().first());
    if (!parser.isSet(out))
        return fail("--out FILE is required");

    demo::Options options;
    if (parser.isSet(seed)) {
        bool ok = false;
        options.seed = parser.value(seed).toULongLong(&ok);
        if (!ok)
            return fail("--seed wants a whole number from 0 to "
                        + QString::number(std::numeric_limits<quint64>::max()));
    }
    if (parser.isSet(households)) {
        bool ok = false;
        options.households = parser.value(households).toInt(&ok);
        if (!ok || options.households < 1 || options.households > demo::maxHouseholds)
            return fail("--households wants a whole number from 1 to " + QString::number(demo::maxHouseholds));
    }
    if (parser.isSet(date)) {
        options.today = QDate::fromString(parser.value(date), Qt::ISODate);
        if (!options.today.isValid())
            return fail("--date wants a day as YYYY-MM-DD, not " + parser.value(date));
    }
    if (parser.isSet(id)) {
        options.spreadsheetId = parser.value(id).toStdString();
        if (options.spreadsheetId.empty())
            return fail("--spreadsheet-id is empty");
    }

    const QString path = parser.value(out);
    if (QFileInfo::exists(path) && !parser.isSet(force))
        return fail(path + " exists; add --force to overwrite it");

    std::string text;
    try {
        text = demo::generateProvince(options).dump() + "\n";
    } catch (const std::exception &e) {
        return fail(QString::fromStdString(e.what()));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail("cannot write " + path + ": " + file.errorString());
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        return fail("cannot write " + path + ": " + file.errorString());
    return 0;
}
