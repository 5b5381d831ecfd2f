// The workbook writer on its own, its packages read back by openpyxl and Python's zipfile: texts
// that need escaping, texts kept once however often they are written, the worksheet's layout,
// the calls it refuses, and writes that fail.
#include "app/features/dashboard/cloud/export/XlsxWorkbook.h"
#include "ReadWorkbook.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kawero;
using kawero::test::readWorkbook;

namespace {

// Drives XlsxWorkbook from addWorksheet through the cell calls to close, then compares what
// readWorkbook gives for the finished file, a JSON object with keys such as rows, strings, merged
// and sst, with values built beside the calls. The calls count rows and columns from 0, and rows
// are filled from the top down. The tests of refusals and failures look at the returned bool, the
// text of error() and what is left in the temporary folder, which holds both the output and the
// scratch file. Each test makes its own folder and workbook, so none depends on another having
// run.
const QJsonArray kParts{"[Content_Types].xml", "_rels/.rels",         "xl/_rels/workbook.xml.rels",
                        "xl/sharedStrings.xml", "xl/styles.xml",      "xl/workbook.xml",
                        "xl/worksheets/sheet1.xml"};

// A call on a workbook, and whether it went through.
using Step = std::function<bool(XlsxWorkbook &)>;

} // namespace

// The macro specialises a template of the global namespace, so it has to stand outside the unnamed
// one, and before the test data that use Step in a column.
Q_DECLARE_METATYPE(Step)

class XlsxWorkbookTest : public QObject {
    Q_OBJECT

private slots:
    void textsReadBackAsWritten();
    void repeatedTextsShareOneIndex();
    void layoutReadsBack();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once for each row it added, so the two names must stay in step.
    void refusedCallsWriteNothing_data();
    void refusedCallsWriteNothing();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void sizeLimitDuringRows();
};

// Each case fills the first cell of its own row. As the texts all differ, row i, shared string i
// and preserve flag i belong to case i. A new case must differ from the others too: a duplicate
// would add a row but no shared string, and the later indices would no longer match.
void XlsxWorkbookTest::textsReadBackAsWritten()
{
    struct Case {
        const char *name;
        QByteArray text;
        QString openpyxl; // what openpyxl gives: it reads no _xHHHH_ escape but _x005F_
        bool preserve;
    };
    // The bytes EF BF BF are U+FFFF. The literal is split because a hex escape takes every hex
    // digit that follows, and "b" is one; the control character case below is split for the same
    // reason.
    const QByteArray ffff("a\xEF\xBF\xBF" "b");
    // Where the text and the openpyxl column differ, the package holds an escape: U+0007 and
    // U+001F become _x0007__x001F_, each with its own pair of underscores. A carriage return comes
    // back unchanged although an XML parser turns a raw one into a line feed, so it has to be
    // written as a character reference. The preserve flag is expected for white space at either
    // end of a text, not for a tab or line feed inside it.
    const Case cases[] = {
        {"XML specials", "a<b>&\"c'd", "a<b>&\"c'd", false},
        {"markup inside a text", "</t></si><si><t>x", "</t></si><si><t>x", false},
        {"control characters", QByteArray("\x01" "bell\x07\x1f" "end") + QByteArray(1, '\0'),
         "_x0001_bell_x0007__x001F_end_x0000_", false},
        {"tab, line feed and carriage return", "a\tb\nc\rd", "a\tb\nc\rd", false},
        {"a literal escape", "_x0041_", "_x0041_", false},
        {"literal escapes back to back", "_x0041_x0042_", "_x0041_x0042_", false},
        {"a literal escape in lower case", "v_x00e9_", "v_x00e9_", false},
        {"underscores that escape nothing", "_x41_ _X0041_ x0041_ _x004G_", "_x41_ _X0041_ x0041_ _x004G_", false},
        {"a character XML has not", ffff, "a_xFFFF_b", false},
        {"a leading space", " a", " a", true},
        {"a trailing space", "a ", "a ", true},
        {"a trailing line feed", "a\n", "a\n", true},
        {"spaces only", "   ", "   ", true},
        {"non-ASCII", "Ñandú — 漢字 😀", "Ñandú — 漢字 😀", false},
        {"a formula", "=1+1", "=1+1", false},
        {"leading zeros", "007", "007", false},
    };

    QTemporaryDir dir;
    const QString path = dir.filePath("texts.xlsx");
    XlsxWorkbook book(path, dir.path());
    QVERIFY(book.addWorksheet("data"));
    int row = 0;
    for (const Case &c : cases)
        QVERIFY2(book.setText(row++, 0, c.text), c.name);
    // An empty text leaves its cell empty and adds no shared string.
    QVERIFY(book.setText(row, 0, QByteArray()));
    // With 16 cases, row is 16 here. The text in column 1 makes that row exist, so the empty cell
    // before it can be seen as null when the rows are read back.
    QVERIFY(book.setText(row, 1, "last"));
    QVERIFY2(book.close(), qPrintable(book.error()));

    const QJsonObject got = readWorkbook(path);
    QCOMPARE(got["zip"].toString(), QString("ok"));
    const QJsonArray strings = got["strings"].toArray();
    const QJsonArray preserve = got["preserve"].toArray();
    const QJsonArray rows = got["rows"].toArray();
    const qsizetype count = qsizetype(std::size(cases));
    QCOMPARE(strings.size(), count + 1);
    QCOMPARE(rows.size(), count + 1);
    for (qsizetype i = 0; i < count; ++i) {
        const Case &c = cases[i];
        // QVERIFY2 rather than QCOMPARE, so that a failure names the case instead of just a
        // position in the loop.
        QVERIFY2(strings[i].toString() == QString::fromUtf8(c.text), c.name);
        QVERIFY2(rows[i].toArray()[0].toString() == c.openpyxl, c.name);
        QVERIFY2(preserve[i].toBool() == c.preserve, c.name);
    }
    QCOMPARE(rows[count].toArray(), (QJsonArray{QJsonValue(), "last"}));
    QCOMPARE(got["cellTypes"].toArray(), QJsonArray{"s"});
    // The first number counts the cells that refer to a shared string, the second the distinct
    // strings. Both are 17 here: 16 cases and "last". The inner parentheses keep the preprocessor
    // from splitting the braces at their comma.
    QCOMPARE(got["sst"].toArray(), (QJsonArray{count + 1, count + 1}));
}

// Checks that a text seen before gets its earlier index back, also after the index has grown, and
// that the strings stay in the order in which they were first written.
void XlsxWorkbookTest::repeatedTextsShareOneIndex()
{
    // Enough distinct texts for the index to grow several times; each row repeats its own text and
    // one of seven shared by every seventh row.
    constexpr int kRows = 3000;
    QTemporaryDir dir;
    const QString path = dir.filePath("repeated.xlsx");
    XlsxWorkbook book(path, dir.path());
    QVERIFY(book.addWorksheet("data"));
    QJsonArray rows;
    QJsonArray firstSeen;
    for (int r = 0; r < kRows; ++r) {
        const QString own = QStringLiteral("k%1").arg(r);
        const QString group = QStringLiteral("g%1").arg(r % 7);
        QVERIFY(book.setText(r, 0, own.toUtf8()) && book.setText(r, 1, group.toUtf8())
                && book.setText(r, 2, own.toUtf8()));
        rows.append(QJsonArray{own, group, own});
        // The order follows the setText calls: k0, g0, k1, g1 up to k6, g6, then k7, k8 and so on.
        // From row 7 on the group text is already known, and the third cell of a row repeats its
        // first, so neither adds a string.
        firstSeen.append(own);
        if (r < 7)
            firstSeen.append(group);
    }
    QVERIFY2(book.close(), qPrintable(book.error()));

    const QJsonObject got = readWorkbook(path);
    // 3000 rows of three cells make 9000 references, to 3000 own texts and 7 group texts, 3007 in
    // all.
    QCOMPARE(got["sst"].toArray(), (QJsonArray{3 * kRows, kRows + 7}));
    QCOMPARE(got["strings"].toArray(), firstSeen);
    QCOMPARE(got["rows"].toArray(), rows);
    QCOMPARE(got["dimension"].toString(), QString("A1:C3000"));
}

void XlsxWorkbookTest::layoutReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.xlsx");
    XlsxWorkbook book(path, dir.path());
    QVERIFY(book.addWorksheet("data & <more>"));
    // Within a row the cells come in any order, and the last text written into a cell stays.
    QVERIFY(book.setText(0, 2, "c"));
    QVERIFY(book.setText(0, 0, "a"));
    QVERIFY(book.setText(0, 2, "C"));
    QVERIFY(book.setText(0, 1, "b"));
    // An empty text clears the cell written just before, so B1 is missing from row1 below.
    QVERIFY(book.setText(0, 1, ""));
    QVERIFY(book.merge(0, 0, 0, 2));
    // Rows 2 and 3 stay empty; column 28 is AB.
    QVERIFY(book.setText(3, 27, "AB4"));
    QVERIFY(book.setText(3, 1, "B4"));
    QVERIFY(book.merge(3, 1, 3, 3));
    // Widths as Excel stores them: (pixels of the width + 5 of padding) / 7, to 1/256.
    QVERIFY(book.setColumnWidth(0, 10));
    QVERIFY(book.setColumnWidth(3, 0.5));
    // The second width for column 0 replaces the first, just as a later text replaces an earlier
    // one.
    QVERIFY(book.setColumnWidth(0, 20));
    QVERIFY2(book.close(), qPrintable(book.error()));

    const QJsonObject got = readWorkbook(path);
    QCOMPARE(got["zip"].toString(), QString("ok"));
    // The arrays are compared element by element, so a part added to the package must also go into
    // kParts, at the place where readWorkbook lists it.
    QCOMPARE(got["parts"].toArray(), kParts);
    QCOMPARE(got["sheets"].toArray(), QJsonArray{"data & <more>"});
    QCOMPARE(got["dimension"].toString(), QString("A1:AB4"));
    QCOMPARE(got["merged"].toArray(), (QJsonArray{"A1:C1", "B4:D4"}));
    // openpyxl gives a merged range's first cell only; the package holds C1 too.
    QCOMPARE(got["row1"].toArray(), (QJsonArray{"a", "C"}));
    // A width of 20 gives (140 + 5) / 7 = 20.714..., cut down to 5302/256 = 20.7109375. A width of
    // 0.5 gives 6 / 7, cut down to 219/256 = 0.85546875.
    QCOMPARE(got["widths"].toObject(), (QJsonObject{{"A", 20.7109375}, {"D", 0.85546875}}));
    // Four cells hold a text at the end: A1, C1, B4 and AB4. Six strings are stored, because "c"
    // and "b" keep their places in the table after their cells were overwritten; the count of
    // strings can thus exceed the count of references.
    QCOMPARE(got["sst"].toArray(), (QJsonArray{4, 6}));
    QJsonArray expected;
    for (int r = 0; r < 4; ++r) {
        QJsonArray row;
        for (int c = 0; c < 28; ++c)
            row.append(QJsonValue());
        expected.append(row);
    }
    // toArray() returns a copy, so the changed row has to be stored back into expected.
    const auto put = [&](int r, int c, const char *text) {
        QJsonArray row = expected[r].toArray();
        row[c] = text;
        expected[r] = row;
    };
    put(0, 0, "a");
    put(3, 1, "B4");
    put(3, 27, "AB4");
    QCOMPARE(got["rows"].toArray(), expected);
}

void XlsxWorkbookTest::refusedCallsWriteNothing_data()
{
    QTest::addColumn<QList<Step>>("steps"); // all but the last go through
    QTest::addColumn<QString>("error");

    // The steps are stored as functions because the workbook does not exist yet while the rows are
    // being built; each gets it as an argument when the test runs.
    const Step sheet = [](XlsxWorkbook &b) { return b.addWorksheet("data"); };
    const auto text = [](int row, int column, const QByteArray &utf8) {
        return Step([=](XlsxWorkbook &b) { return b.setText(row, column, utf8); });
    };
    const auto merge = [](int r1, int c1, int r2, int c2) {
        return Step([=](XlsxWorkbook &b) { return b.merge(r1, c1, r2, c2); });
    };
    // Each of these characters takes two UTF-16 units, so 16384 of them make 32768, one above the
    // limit of 32767. Counted as code points they would fit, which pins the unit in which the
    // length is measured.
    QString fourByteCharacters;
    for (int i = 0; i < 16384; ++i)
        fourByteCharacters += QStringLiteral("😀");

    // Messages about order, overlaps and text content count rows and columns from 1, so row index
    // 1 reads as row 2. Messages about a position outside the worksheet, and about a range that is
    // no range, repeat the arguments as given, from 0.
    QTest::newRow("a row above the current one")
        << QList<Step>{sheet, text(2, 0, "a"), text(1, 5, "b")} << "row 2 is above the current row 3";
    QTest::newRow("a merge above the current row")
        << QList<Step>{sheet, text(2, 0, "a"), merge(1, 0, 1, 2)} << "the merge from row 2 is above the current row 3";
    // The first range is A1:D1 and the second D1:E2; they share just D1, which is enough to be
    // refused.
    QTest::newRow("overlapping merges") << QList<Step>{sheet, merge(0, 0, 0, 3), merge(0, 3, 1, 4)}
                                        << "the merge from row 1, column 4 overlaps another";
    QTest::newRow("a merge of one cell") << QList<Step>{sheet, merge(0, 0, 0, 0)}
                                         << "(0, 0)-(0, 0) is not a range of several cells in a worksheet";
    QTest::newRow("a column beyond the worksheet")
        << QList<Step>{sheet, text(0, 16384, "a")} << "cell (0, 16384) is outside a worksheet";
    QTest::newRow("a row beyond the worksheet")
        << QList<Step>{sheet, text(1048576, 0, "a")} << "cell (1048576, 0) is outside a worksheet";
    QTest::newRow("a cut UTF-8 sequence")
        << QList<Step>{sheet, text(0, 0, "ok"), text(0, 1, "a\xC3")} << "the text for row 1, column 2 is not UTF-8";
    // C0 AF is "/" spelled in two bytes where one is enough, a form that UTF-8 forbids.
    QTest::newRow("an overlong UTF-8 form")
        << QList<Step>{sheet, text(0, 0, "\xC0\xAF")} << "the text for row 1, column 1 is not UTF-8";
    // ED A0 80 would decode to U+D800, half of a surrogate pair and not a character by itself.
    QTest::newRow("a UTF-16 surrogate in UTF-8")
        << QList<Step>{sheet, text(0, 0, "\xED\xA0\x80")} << "the text for row 1, column 1 is not UTF-8";
    QTest::newRow("a text longer than a cell holds")
        << QList<Step>{sheet, text(0, 0, QByteArray(32767, 'a')), text(1, 0, fourByteCharacters.toUtf8())}
        << "the text for row 2, column 1 is longer than a cell holds (32767 characters)";
    QTest::newRow("a text before the worksheet")
        << QList<Step>{text(0, 0, "a")} << "a text before the worksheet was added";
    QTest::newRow("a second worksheet") << QList<Step>{sheet, sheet} << "a workbook holds one worksheet";
    QTest::newRow("a worksheet name with a colon")
        << QList<Step>{[](XlsxWorkbook &b) { return b.addWorksheet("da:ta"); }} << "\"da:ta\" cannot name a worksheet";
    QTest::newRow("a worksheet name of 32 characters")
        << QList<Step>{[](XlsxWorkbook &b) { return b.addWorksheet("abcdefghijklmnopqrstuvwxyz012345"); }}
        << "\"abcdefghijklmnopqrstuvwxyz012345\" cannot name a worksheet";
    QTest::newRow("a negative width")
        << QList<Step>{sheet, [](XlsxWorkbook &b) { return b.setColumnWidth(2, -1); }} << "column 3 cannot be -1 wide";
    QTest::newRow("closing without a worksheet")
        << QList<Step>{[](XlsxWorkbook &b) { return b.close(); }} << "close before the worksheet was added";
}

void XlsxWorkbookTest::refusedCallsWriteNothing()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath("refused.xlsx");
    XlsxWorkbook book(path, dir.path());
    // The steps before the last must succeed, so that the refusal can be put down to the last one.
    // For a row with a single step the loop does nothing.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i)
        QVERIFY2(steps[i](book), qPrintable(book.error()));
    QCOMPARE(steps.last()(book), false);
    QCOMPARE(book.error(), error);
    // Once refused, the workbook takes nothing more, keeps the first reason, and writes nothing.
    QCOMPARE(book.setText(100, 0, "more"), false);
    QCOMPARE(book.close(), false);
    QCOMPARE(book.error(), error);
    QVERIFY(!QFileInfo::exists(path));
    // The workbook is still alive here, so the scratch file must already be out of the folder
    // after the refusal, not just after destruction. Hidden entries are listed too, in case its
    // name begins with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void XlsxWorkbookTest::failedWritesAreReported_data()
{
    // Texts that deflate little, so the package is about as large as its texts while the worksheet's
    // scratch file stays small; the limit then falls inside the package.
    QTest::addColumn<qint64>("limitBelowWhole");
    // The limit is the whole size less this number. At 120000 the writing stops well before the
    // end; at 1 everything fits but the last byte, so an error in the very last write must be
    // reported too.
    QTest::newRow("in the shared strings") << qint64(120000);
    QTest::newRow("in the central directory") << qint64(1);
}

void XlsxWorkbookTest::failedWritesAreReported()
{
    QFETCH(qint64, limitBelowWhole);

    // The fixed seed gives the same texts on each run, and both calls of write use the same list,
    // so the size of the whole package tells where the limit falls in the cut one.
    QRandomGenerator random(7);
    QList<QByteArray> texts;
    for (int i = 0; i < 200; ++i) {
        QByteArray text(1000, '\0');
        for (char &c : text)
            c = char('!' + random.bounded(90));
        texts.append(text);
    }
    // Stops at the first call that fails and skips close then, so the error returned is the one of
    // that call. It is copied into the pair before the workbook is destroyed.
    const auto write = [&](const QString &path, const QString &scratch) {
        XlsxWorkbook book(path, scratch);
        bool ok = book.addWorksheet("data");
        for (int r = 0; ok && r < texts.size(); ++r)
            ok = book.setText(r, 0, texts[r]);
        ok = ok && book.close();
        return std::make_pair(ok, book.error());
    };

    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.xlsx");
    QVERIFY(write(whole, dir.path()).first);
    const qint64 size = QFileInfo(whole).size();
    // Makes sure that more than 30000 bytes remain below the limit when 120000 are taken off.
    QVERIFY2(size > 150000, qPrintable(QString::number(size)));

    const QString cut = dir.filePath("cut.xlsx");
    std::pair<bool, QString> outcome;
    {
        // The limit has a block of its own so that it ends before the later writes, which must
        // fail for other reasons.
        test::FileSizeLimit limit(size - limitBelowWhole);
        outcome = write(cut, dir.path());
    }
    QCOMPARE(outcome.first, false);
    QCOMPARE(outcome.second, QString("cannot write the workbook: File too large"));

    const auto missing = write(dir.filePath("no/such/folder/book.xlsx"), dir.path());
    QCOMPARE(missing.first, false);
    QCOMPARE(missing.second, "cannot open " + dir.filePath("no/such/folder/book.xlsx") + ": No such file or directory");
    const auto noScratch = write(dir.filePath("book.xlsx"), dir.filePath("none"));
    QCOMPARE(noScratch.first, false);
    QCOMPARE(noScratch.second,
             "cannot create a scratch file in " + dir.filePath("none") + ": No such file or directory");
    // Without a scratch file the output must not be created either.
    QVERIFY(!QFileInfo::exists(dir.filePath("book.xlsx")));

    // A workbook destroyed unclosed writes nothing, and its scratch file is gone with it.
    {
        XlsxWorkbook book(dir.filePath("unclosed.xlsx"), dir.path());
        QVERIFY(book.addWorksheet("data") && book.setText(0, 0, "a"));
    }
    // cut.xlsx is expected to remain: a write that fails during close leaves its file behind,
    // unlike a refused call. entryList sorts by name, which fixes the order here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"cut.xlsx", "whole.xlsx"}));
}

void XlsxWorkbookTest::sizeLimitDuringRows()
{
    // The worksheet's cells reach the scratch file as rows come, so a full disk stops the rows.
    QTemporaryDir dir;
    XlsxWorkbook book(dir.filePath("rows.xlsx"), dir.path());
    QVERIFY(book.addWorksheet("data"));
    bool ok = true;
    int r = 0;
    {
        test::FileSizeLimit limit(100000);
        // Every row holds the same text, so the shared strings stay at one entry and just the
        // worksheet's cells grow. A cell takes more than one byte, so 100000 rows cannot fit into
        // 100000 bytes.
        for (; ok && r < 100000; ++r)
            ok = book.setText(r, 0, "x");
    }
    QCOMPARE(ok, false);
    // r is raised once more after the row that failed, so this also demands that the failure came
    // before the last row.
    QVERIFY2(r < 100000, qPrintable(QString::number(r)));
    QCOMPARE(book.error(), QString("cannot write the worksheet's scratch file: File too large"));
    // The limit is gone by now, yet close must still fail and create no output, since the rows are
    // incomplete.
    QCOMPARE(book.close(), false);
    QVERIFY(!QFileInfo::exists(dir.filePath("rows.xlsx")));
}

QTEST_GUILESS_MAIN(XlsxWorkbookTest)
#include "tst_xlsx_workbook.moc"
