// kawero-demo-province: options reach the generator, files are never overwritten by accident
// and bad arguments leave nothing behind.

#include "WorkbookView.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class DemoCliTest : public QObject {
    Q_OBJECT
private slots:
    void writesWhatTheLibraryGenerates();
    void overwritesOnlyWithForce();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
};

namespace {

int run(const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(DEMO_PROVINCE_CLI), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void DemoCliTest::writesWhatTheLibraryGenerates()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("selora.json");
    QCOMPARE(run({"--out", out, "--seed", "42", "--households", "75", "--date", "2026-03-10", "--spreadsheet-id",
                  "demo-x"}),
             0);
    demo::Options options;
    options.seed = 42;
    options.households = 75;
    options.today = demoToday;
    options.spreadsheetId = "demo-x";
    QCOMPARE(contents(out), QByteArray::fromStdString(demo::generateProvince(options).dump() + "\n"));
}

void DemoCliTest::overwritesOnlyWithForce()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("selora.json");
    QFile file(out);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    QString errors;
    QVERIFY(run({"--out", out, "--households", "20"}, &errors) != 0);
    QVERIFY2(errors.contains("--force"), qPrintable(errors));
    QCOMPARE(contents(out), QByteArray("keep me"));

    QCOMPARE(run({"--out", out, "--households", "20", "--force"}), 0);
    const Json book = Json::parse(contents(out).toStdString());
    QCOMPARE(SheetView(book, "sampel").size(), std::size_t(20));
}

void DemoCliTest::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no --out") << QStringList{"--households", "10"};
    QTest::newRow("no households") << QStringList{"--households", "0"};
    QTest::newRow("too many households") << QStringList{"--households", QString::number(demo::maxHouseholds + 1)};
    QTest::newRow("households not a number") << QStringList{"--households", "lots"};
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"};
    QTest::newRow("no such day") << QStringList{"--date", "2026-02-30"};
    QTest::newRow("day in another form") << QStringList{"--date", "10-03-2026"};
    QTest::newRow("empty id") << QStringList{"--spreadsheet-id", ""};
    QTest::newRow("stray argument") << QStringList{"extra"};
}

void DemoCliTest::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString out = dir.filePath("selora.json");
    if (QTest::currentDataTag() != QLatin1String("no --out"))
        arguments << "--out" << out;
    QString errors;
    QVERIFY(run(arguments, &errors) != 0);
    QVERIFY(!errors.isEmpty());
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(DemoCliTest)
#include "tst_demo_cli.moc"
