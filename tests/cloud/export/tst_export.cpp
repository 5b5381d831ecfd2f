// The progress workbooks, written by the app's own writer and read back by openpyxl: layout and
// cell types, an empty list and the refusal of bad records that leave the old file as it was, a
// failed write that does too, simultaneous exports, the export folder, and the export object the
// supervisor panels use.
#include "app/features/dashboard/cloud/SampelModel.h"
#include "app/features/dashboard/cloud/UpdatingModel.h"
#include "app/features/dashboard/cloud/export/Ekspor.h"
#include "app/features/dashboard/cloud/export/WorkbookExport.h"
#include "data/records/RowTable.h"
#include "ReadWorkbook.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

using namespace kawero;
using kawero::test::readWorkbook;
using namespace kawero::workbooks;

namespace {

using Texts = QList<QStringList>;
// One export into a documents folder.
using Export = std::function<Outcome(const QString &documentsDir)>;
// One export started on the export object, from a list of its own.
using Start = std::function<bool(Ekspor &)>;

// The header goes into the builder as plain cells before the first startRow(); each later row has
// to be opened explicitly.
RowTable table(const QStringList &header, const Texts &rows)
{
    RowTable::Builder builder;
    for (const QString &h : header)
        builder.addCell(h.toStdString());
    for (const QStringList &row : rows) {
        builder.startRow();
        for (const QString &cell : row)
            builder.addCell(cell.toStdString());
    }
    return builder.finish();
}

// The second member stays null, which means no selection: the writer then takes the whole list, as
// the three rows expected by layout() show.
Records<Sampel> households(const QStringList &header, const Texts &rows)
{
    const auto shared = std::make_shared<const RowTable>(table(header, rows));
    return {std::make_shared<const std::vector<Sampel>>(Sampel::fromRows(shared)), nullptr};
}

Records<Updating> blocks(const QStringList &header, const Texts &rows)
{
    return {std::make_shared<const std::vector<Updating>>(Updating::fromRows(table(header, rows))), nullptr};
}

// Tests rename columns by position: index 1 is the regency code and index 6 the checking status.
// Moving a column means changing those indexes too.
const QStringList kSampelHeader{"no",          "kabkota",      "nks", "ruta",           "namaRuta",
                                "sPencacahan", "sPemeriksaan", "art", "komoditasMakan", "komoditasNonmakan"};
// The first record is complete, the second carries formula-like text in art, and the third has
// gaps. Leading zeros, as in "000123" and "07", would be lost if a cell were written as a number.
const Texts kSampelRows{
    {"1", "1203", "000123", "01", "BUDI", "Sudah", "Sudah", "4", "12", "07"},
    {"2", "7601", "760101", "10", "=HYPERLINK(\"http://x\")", "Belum", "", "=1+1", "", ""},
    {"3", "7671", "000001", "2", "SITI", "", "Belum", "", "5", "0"},
};
// Index 3 is the status column that the tests for a missing status rename.
const QStringList kUpdatingHeader{"no",         "kabkota",        "nks",        "sPemutakhiran",
                                  "keluargaAwal", "keluargaUpdate", "rutaUpdate", "desa"};
// The statuses cover mixed case, upper case and blank; the workbook is expected to hold "sudah",
// "belum" and an empty cell.
const Texts kUpdatingRows{
    {"1", "1203", "000123", "Sudah", "10", "12", "11", "Desa A"},
    {"2", "1203", "004560", "BELUM", "=SUM(A1:A2)", "", "", "Desa B"},
    {"3", "7671", "000789", "", "", "", "", "Desa C"},
};

// Census blocks numbered from 1, each with the given status and counts.
Records<Updating> manyBlocks(int count, const QString &status)
{
    Texts rows;
    // The differing divisors keep the three counts from moving in step: block 41 becomes "000041"
    // with counts 1, 0 and 4.
    for (int i = 1; i <= count; ++i)
        rows << QStringList{QString::number(i), "7601", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), status,
                            QString::number(i % 40), QString::number(i % 41), QString::number(i % 37), "Desa"};
    return blocks(kUpdatingHeader, rows);
}

// The household's sequence number is also its ruta, so the last row of a workbook reveals how long
// the list was. The test of simultaneous exports relies on this.
Records<Sampel> manyHouseholds(int count)
{
    Texts rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{QString::number(i), "7601", "000001", QString::number(i), "NAMA", "Sudah", "Belum",
                            "4", "10", "20"};
    return households(kSampelHeader, rows);
}

// Only a null string becomes JSON null, which is how the reader reports an empty cell. An empty
// but non-null string would instead expect a cell holding empty text.
QJsonValue cell(const QString &text)
{
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

QJsonArray jsonRows(const Texts &rows)
{
    QJsonArray out;
    for (const QStringList &row : rows) {
        QJsonArray cells;
        for (const QString &text : row)
            cells.append(cell(text));
        out.append(cells);
    }
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are included so that a leftover temporary file with a leading dot is noticed too.
// Sorting by name lets the result be compared with a literal list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test passes column values through QVariant, so these function types must be known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Export)
Q_DECLARE_METATYPE(Start)

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: a slot ending in _data runs first and fills the table,
    // then its partner runs once for each row. Renaming one without the other breaks the pair.
    void layout_data();
    void layout();
    void emptyListKeepsTheOldFile_data();
    void emptyListKeepsTheOldFile();
    void badRecordWritesNothing_data();
    void badRecordWritesNothing();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void exportingAgainReplacesTheFile();
    void simultaneousExportsShareNoTemporaryFile();
    void firstExportCreatesTheFolder();
    void eksporRunsOneExportAtATime();
};

// Pairs each export with what the reader should find. The rows column starts at worksheet row 2,
// so its first entry is the captions, not a record.
void ExportTest::layout_data()
{
    QTest::addColumn<Export>("write");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<Texts>("rows"); // from row 2
    QTest::addColumn<QJsonObject>("widths");

    const QString pemutakhiran = "Data Progress Pemutakhiran Rumah Tangga";
    // Left null on purpose, because cell() turns it into the JSON null of an empty cell.
    const QString none;
    QTest::newRow("interview") << Export([](const QString &dir) {
        // The four-digit regency code is split in two: "1203" gives "12" and "03". The status
        // keeps its spelling here, whereas the other two workbooks expect lower case. The seventh
        // column stays blank in all three records.
        return writeWorkbook(pencacahan(), households(kSampelHeader, kSampelRows), dir);
    }) << "template_cacah.xls"
                               << "A1:I1" << QStringList(9, pemutakhiran)
                               << Texts{
                                      {"kode prop [2 digit]", "kode kab [2 digit]", "kode NKS  [6 digit]",
                                       "No Urut Ruta  [max: 2 digit]", "Sudah Selesai? [sudah / belum]",
                                       "Jumlah Anggota Rumah Tangga (ART)",
                                       "Jumlah ART umur 10 tahun ke atas yang melakukan kegiatan untuk menenangkan "
                                       "hati/ pikiran?",
                                       "Jumlah komoditas makanan", "Jumlah Komoditas Non Makanan"},
                                      {"12", "03", "000123", "01", "Sudah", "4", none, "12", "07"},
                                      {"76", "01", "760101", "10", "Belum", "=1+1", none, none, none},
                                      {"76", "71", "000001", "2", none, none, none, "5", "0"},
                                  }
                               << QJsonObject();
    QTest::newRow("checking") << Export([](const QString &dir) {
        // The second household has a checking status column with nothing in it, which is accepted
        // and gives an empty cell. Title text is expected in all five cells under the merge, while
        // the listing workbook expects a single entry.
        return writeWorkbook(pemeriksaan(), households(kSampelHeader, kSampelRows), dir);
    }) << "template_periksa.xls"
                              << "A1:E1" << QStringList(5, "Data Progress Pemeriksaan Kuesioner Lumbara")
                              << Texts{
                                     {"kode prop [2 digit]", "kode kab [2 digit]", "kode NKS  [6 digit]",
                                      "No Urut Ruta  [max: 2 digit]", "Sudah Selesai? [sudah / belum]"},
                                     {"12", "03", "000123", "01", "sudah"},
                                     {"76", "01", "760101", "10", none},
                                     {"76", "71", "000001", "2", "belum"},
                                 }
                              << QJsonObject();
    // Column A fits the title: 255 pixels of text, 7 of slack and the cell's padding of 5, in
    // sevenths (digits of the default font), stored to 1/256 of a digit.
    QTest::newRow("listing update") << Export([](const QString &dir) {
        // The pixels add up to 267, and 267 / 7 is about 38.1429. In steps of 1/256 that is 9764
        // whole steps, or 38.140625, so the stored width is rounded down.
        return writeWorkbook(mutakhir(), blocks(kUpdatingHeader, kUpdatingRows), dir);
    }) << "template_mutakhir.xlsx"
                                    << "A1:G1" << QStringList{pemutakhiran}
                                    << Texts{
                                           {"kode prop [2 digit]", "kode kab [2 digit]", "kode NKS  [6 digit]",
                                            "Sudah Selesai 1 BS? [sudah/belum]", "Jumlah Keluarga Sebelum Pemutakhiran",
                                            "Jumlah Keluarga Hasil Pemutakhiran",
                                            "Jumlah Rumah Tangga Hasil Pemutakhiran"},
                                           {"12", "03", "000123", "sudah", "10", "12", "11"},
                                           {"12", "03", "004560", "belum", "=SUM(A1:A2)", none, none},
                                           {"76", "71", "000789", none, none, none, none},
                                       }
                                    << QJsonObject{{"A", 38.140625}};
}

void ExportTest::layout()
{
    QFETCH(Export, write);
    QFETCH(QString, file);
    QFETCH(QString, merged);
    QFETCH(QStringList, row1);
    QFETCH(Texts, rows);
    QFETCH(QJsonObject, widths);

    QTemporaryDir documents;
    // The test passes the documents folder itself; the writer adds the KAWERO folder beneath it.
    const Outcome outcome = write(documents.path());
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(outcome.message, file + " tersimpan di folder KAWERO: 3 baris");

    const QString folder = documents.filePath("KAWERO");
    // Comparing the whole listing, not just checking that the file exists, also proves that no
    // scratch file stays behind.
    QCOMPARE(filesIn(folder), QStringList{file});
    const QJsonObject book = readWorkbook(folder + "/" + file);
    QCOMPARE(book["sheets"].toArray(), QJsonArray{"data"});
    QCOMPARE(book["merged"].toArray(), QJsonArray{merged});
    QCOMPARE(book["row1"].toArray(), QJsonArray::fromStringList(row1));
    QJsonArray got = book["rows"].toArray();
    // The reader returns the title row as well: one title, one row of captions and three records
    // make five, against four expected rows.
    QCOMPARE(got.size(), rows.size() + 1);
    QCOMPARE(got[0].toArray()[0], QJsonValue(row1[0]));
    // Dropping the title row lines up the remaining rows with the expected ones, which begin at
    // row 2. The title has its own check through row1.
    got.removeFirst();
    QCOMPARE(got, jsonRows(rows));
    // Every cell with a value is a text, "=1+1" and "000123" included.
    QCOMPARE(book["cellTypes"].toArray(), QJsonArray{"s"});
    QCOMPARE(book["dataTypes"].toArray(), QJsonArray{"s"});
    QCOMPARE(book["widths"].toObject(), widths);
}

void ExportTest::emptyListKeepsTheOldFile_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("file");

    // The model dies when this function returns, while the outcome arrives later. The export
    // object must therefore take its records from the model before tempPencacahan() returns.
    QTest::newRow("interview") << Start([](Ekspor &ekspor) {
        SampelModel none;
        return ekspor.tempPencacahan(&none);
    }) << "template_cacah.xls";
    QTest::newRow("checking") << Start([](Ekspor &ekspor) {
        SampelModel none;
        return ekspor.tempPemeriksaan(&none);
    }) << "template_periksa.xls";
    QTest::newRow("listing update") << Start([](Ekspor &ekspor) {
        UpdatingModel none;
        return ekspor.tempMutakhir(&none);
    }) << "template_mutakhir.xlsx";
    // Households loaded, but the list shows none of them.
    QTest::newRow("checking, none shown") << Start([](Ekspor &ekspor) {
        // Three households are loaded, but the list of shown indexes is empty. What counts as
        // empty is thus what the model shows, not what it holds.
        SampelModel shown;
        shown.setRecords(households(kSampelHeader, kSampelRows).all, std::make_shared<const std::vector<int>>());
        return ekspor.tempPemeriksaan(&shown);
    }) << "template_periksa.xls";
}

void ExportTest::emptyListKeepsTheOldFile()
{
    QFETCH(Start, start);
    QFETCH(QString, file);

    QTemporaryDir documents;
    Ekspor ekspor(documents.path());
    QSignalSpy done(&ekspor, &Ekspor::selesai);
    // The signal carries a kind and a message; an empty list is reported as a warning, not as an
    // error.
    const QVariantList nothing{QVariant::fromValue(Notices::Warning), "Tidak ada data untuk diekspor."};

    // On a first export not even the folder is made.
    QVERIFY(start(ekspor));
    // wait() succeeds only for a signal that arrives while it runs. The outcome must therefore
    // come through the event loop, even when there is nothing to write, and not from inside the
    // starting call.
    QVERIFY(done.wait(60000));
    QCOMPARE(done[0], nothing);
    const QString folder = documents.filePath("KAWERO");
    QVERIFY(!QFileInfo::exists(folder));

    // The workbook of an earlier export stays as it was, and nothing joins it.
    QVERIFY(QDir().mkpath(folder));
    QFile old(folder + "/" + file);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("last week's workbook") > 0);
    old.close();
    // The modification time catches a rewrite with identical bytes, which comparing the contents
    // would miss.
    const QDateTime modified = QFileInfo(old).lastModified();
    QVERIFY(start(ekspor));
    QVERIFY(done.wait(60000));
    // Each start adds exactly one outcome, so the second export is found at index 1.
    QCOMPARE(done.count(), 2);
    QCOMPARE(done[1], nothing);
    QCOMPARE(bytesOf(old.fileName()), QByteArray("last week's workbook"));
    QCOMPARE(QFileInfo(old.fileName()).lastModified(), modified);
    QCOMPARE(filesIn(folder), QStringList{file});
    QVERIFY(!ekspor.sedangEkspor());
}

void ExportTest::badRecordWritesNothing_data()
{
    QTest::addColumn<Export>("write");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    // Only the second record is spoiled. The valid one before it must not lead to a partly written
    // workbook, so one bad record refuses the whole list.
    Texts shortCode = kSampelRows;
    shortCode[1][1] = "760";
    // The lambda copies the rows because it runs after this function has returned; a reference
    // would dangle.
    QTest::newRow("regency code too short") << Export([shortCode](const QString &dir) {
        return writeWorkbook(pencacahan(), households(kSampelHeader, shortCode), dir);
    }) << "template_cacah.xls"
                                            << "Ekspor template_cacah.xls gagal: kode kabupaten/kota pada ruta nomor \"2\" "
                                               "kosong atau kurang dari 4 karakter";

    // A household without its number is named by its place in the list.
    Texts noNumber = shortCode;
    // Starts from the short code above, so this record has both faults. Index 1 is reported as
    // "ke-2", since the message counts places from one.
    noNumber[1][0] = "";
    QTest::newRow("regency code too short, no number") << Export([noNumber](const QString &dir) {
        return writeWorkbook(pencacahan(), households(kSampelHeader, noNumber), dir);
    }) << "template_cacah.xls"
                                                        << "Ekspor template_cacah.xls gagal: kode kabupaten/kota pada ruta "
                                                           "ke-2 (tanpa nomor) kosong atau kurang dari 4 karakter";

    // Renaming the column takes the code away from all records, and the message names the first of
    // them. An absent code and a short one share the same wording.
    QStringList noKabkota = kSampelHeader;
    noKabkota[1] = "kabupaten";
    QTest::newRow("no regency code") << Export([noKabkota](const QString &dir) {
        return writeWorkbook(pemeriksaan(), households(noKabkota, kSampelRows), dir);
    }) << "template_periksa.xls"
                                     << "Ekspor template_periksa.xls gagal: kode kabupaten/kota pada ruta nomor \"1\" kosong "
                                        "atau kurang dari 4 karakter";

    // An absent status column is refused, while a blank status under an existing column is
    // accepted, as layout() shows with the second household.
    QStringList noChecking = kSampelHeader;
    noChecking[6] = "sPeriksa";
    QTest::newRow("checking without status") << Export([noChecking](const QString &dir) {
        return writeWorkbook(pemeriksaan(), households(noChecking, kSampelRows), dir);
    }) << "template_periksa.xls"
                                             << "Ekspor template_periksa.xls gagal: ruta nomor \"1\" tidak punya isian "
                                                "\"Sudah Selesai? [sudah / belum]\"";

    // The same distinction holds for census blocks: the third sample block has a blank status and
    // is still exported when the column exists.
    QStringList noUpdate = kUpdatingHeader;
    noUpdate[3] = "status";
    QTest::newRow("listing update without status") << Export([noUpdate](const QString &dir) {
        return writeWorkbook(mutakhir(), blocks(noUpdate, kUpdatingRows), dir);
    }) << "template_mutakhir.xlsx"
                                                   << "Ekspor template_mutakhir.xlsx gagal: blok sensus nomor \"1\" tidak punya "
                                                      "isian \"Sudah Selesai 1 BS? [sudah/belum]\"";
}

void ExportTest::badRecordWritesNothing()
{
    QFETCH(Export, write);
    QFETCH(QString, file);
    QFETCH(QString, message);

    // On a first export not even the folder is made.
    QTemporaryDir documents;
    // writeWorkbook() returns its outcome directly, so there is no signal to wait for here.
    const Outcome first = write(documents.path());
    QCOMPARE(first.ok, false);
    QCOMPARE(first.message, message);
    QVERIFY(!QFileInfo::exists(documents.filePath("KAWERO")));

    // An older workbook stays as it was, and nothing joins it.
    const QString folder = documents.filePath("KAWERO");
    // The folder must be made by hand, because the refused export above left none behind.
    QVERIFY(QDir().mkpath(folder));
    QFile old(folder + "/" + file);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("last week's workbook") > 0);
    old.close();
    // Taken after the file is closed, so that the test's own write cannot change it later.
    const QDateTime modified = QFileInfo(old).lastModified();
    const Outcome again = write(documents.path());
    QCOMPARE(again.message, message);
    QCOMPARE(bytesOf(old.fileName()), QByteArray("last week's workbook"));
    QCOMPARE(QFileInfo(old.fileName()).lastModified(), modified);
    QCOMPARE(filesIn(folder), QStringList{file});
}

void ExportTest::failedWriteKeepsTheOldFile_data()
{
    // The process may write no file beyond this share of the complete workbook, so the write fails
    // at different points: in the worksheet's scratch file or in the workbook itself.
    QTest::addColumn<double>("share");
    QTest::newRow("a tenth") << 0.1;
    QTest::newRow("half") << 0.5;
    QTest::newRow("nine tenths") << 0.9;
}

void ExportTest::failedWriteKeepsTheOldFile()
{
    QFETCH(double, share);

    QTemporaryDir documents;
    // The complete workbook serves two purposes: it is the old file that must survive, and its
    // size is the measure for the limit.
    QVERIFY(writeWorkbook(mutakhir(), manyBlocks(3000, "Sudah"), documents.path()).ok);
    const QString folder = documents.filePath("KAWERO");
    const QString path = folder + "/template_mutakhir.xlsx";
    const QByteArray old = bytesOf(path);

    // Declared outside the block so that the outcome can be checked once the limit object is gone.
    Outcome outcome;
    {
        // For an old workbook of 100,000 bytes, a share of 0.5 allows files of up to 50,000. The
        // new list has as many blocks and a status of equal length, so its workbook needs about
        // the full size and cannot fit.
        test::FileSizeLimit limit(qint64(double(old.size()) * share));
        outcome = writeWorkbook(mutakhir(), manyBlocks(3000, "Belum"), documents.path());
    }
    QCOMPARE(outcome.ok, false);
    QCOMPARE(outcome.message,
             QString("Ekspor template_mutakhir.xlsx gagal: file tidak dapat disimpan; file yang lama tidak berubah"));
    // The old bytes survive only if the new workbook is completed elsewhere before it takes the
    // old one's place.
    QCOMPARE(bytesOf(path), old);
    // The failed attempt must also clean up its own scratch files.
    QCOMPARE(filesIn(folder), QStringList{"template_mutakhir.xlsx"});
}

void ExportTest::exportingAgainReplacesTheFile()
{
    QTemporaryDir documents;
    // Five households come first so that the later export of three is shorter. Rows left over from
    // the longer list would then show in the count.
    QVERIFY(writeWorkbook(pemeriksaan(), manyHouseholds(5), documents.path()).ok);
    QVERIFY(writeWorkbook(pencacahan(), manyHouseholds(4), documents.path()).ok);
    QVERIFY(writeWorkbook(pemeriksaan(), households(kSampelHeader, kSampelRows), documents.path()).ok);
    const QString folder = documents.filePath("KAWERO");
    QCOMPARE(filesIn(folder), (QStringList{"template_cacah.xls", "template_periksa.xls"}));
    // Title, captions and three households make five rows; the first version had seven.
    QCOMPARE(readWorkbook(folder + "/template_periksa.xls")["rows"].toArray().size(), 5);
    // The other workbook keeps its four households and two heading rows, so replacing one file
    // leaves its neighbour alone.
    QCOMPARE(readWorkbook(folder + "/template_cacah.xls")["rows"].toArray().size(), 6);
}

void ExportTest::simultaneousExportsShareNoTemporaryFile()
{
    QTemporaryDir documents;
    // Different lengths make it possible to tell which run supplied the final file.
    const QList<int> sizes{400, 500, 600, 700};
    QList<QFuture<Outcome>> runs;
    for (int size : sizes)
        runs << QtConcurrent::run([size, dir = documents.path()] {
            return writeWorkbook(pencacahan(), manyHouseholds(size), dir);
        });
    for (QFuture<Outcome> &run : runs) {
        // result() blocks until that run has ended, so the folder is inspected after all four have
        // finished.
        const Outcome outcome = run.result();
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
    }
    const QString folder = documents.filePath("KAWERO");
    QCOMPARE(filesIn(folder), QStringList{"template_cacah.xls"});
    const QJsonArray rows = readWorkbook(folder + "/template_cacah.xls")["rows"].toArray();
    // Any of the runs may finish last, so any of the four sizes is accepted. With 602 rows, for
    // example, the list had 600 households after the two heading rows.
    QVERIFY(sizes.contains(int(rows.size()) - 2));
    // The fourth cell is the household's sequence number. In a file of 602 rows the last one must
    // read "600", which rules out a mixture of two runs.
    QCOMPARE(rows.last().toArray()[3], QJsonValue(QString::number(rows.size() - 2)));
}

void ExportTest::firstExportCreatesTheFolder()
{
    QTemporaryDir base;
    // Neither the data folder nor documents exists yet, so the writer has to create the whole
    // chain of parents and not just KAWERO.
    const QString documents = base.filePath("data/documents");
    test::LogCapture log;
    QVERIFY(writeWorkbook(mutakhir(), manyBlocks(2, "Sudah"), documents).ok);
    QVERIFY(QFileInfo::exists(documents + "/KAWERO/template_mutakhir.xlsx"));
    // The documents path is logged on a line of its own, and the line after it tells whether the
    // folder was created or already present.
    const qsizetype path = log.indexOf(documents);
    QVERIFY(path >= 0);
    QCOMPARE(log.lines().value(path + 1), QString("buat path"));

    // Without clearing, the search could find the lines of the first export again.
    log.clear();
    QVERIFY(writeWorkbook(mutakhir(), manyBlocks(3, "Sudah"), documents).ok);
    QCOMPARE(log.lines().value(log.indexOf(documents) + 1), QString("ada path"));
}

void ExportTest::eksporRunsOneExportAtATime()
{
    QTemporaryDir documents;
    Ekspor ekspor(documents.path());
    SampelModel model;
    const Records<Sampel> list = households(kSampelHeader, kSampelRows);
    // The indexes both choose and order: 2 and 0 show the third household, then the first, and
    // hide the second.
    model.setRecords(list.all, std::make_shared<const std::vector<int>>(std::vector<int>{2, 0}));
    QSignalSpy done(&ekspor, &Ekspor::selesai);
    QSignalSpy changed(&ekspor, &Ekspor::changed);

    QVERIFY(ekspor.tempPemeriksaan(&model));
    QVERIFY(ekspor.sedangEkspor());
    // One change is announced when the export starts, and a second is expected once it has ended.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!ekspor.tempPencacahan(&model)); // refused while the first runs
    QVERIFY(done.wait(60000));
    // The refused call leaves no outcome of its own and is not queued for later.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done[0], (QVariantList{QVariant::fromValue(Notices::Success),
                                    "template_periksa.xls tersimpan di folder KAWERO: 2 baris"}));
    QVERIFY(!ekspor.sedangEkspor());
    QCOMPARE(changed.count(), 2);
    const QString folder = documents.filePath("KAWERO");
    QCOMPARE(filesIn(folder), QStringList{"template_periksa.xls"});
    // The households the model shows, in its order.
    const QJsonArray rows = readWorkbook(folder + "/template_periksa.xls")["rows"].toArray();
    // Two heading rows and the two shown households; a count of five would mean that the hidden
    // one was written too.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[2].toArray(), (QJsonArray{"76", "71", "000001", "2", "belum"}));
    QCOMPARE(rows[3].toArray(), (QJsonArray{"12", "03", "000123", "01", "sudah"}));

    // A failure is told the same way, and the next export may start.
    UpdatingModel bad;
    // The failure comes from a missing status column, so it is found in the records and not while
    // writing the file.
    QStringList noStatus = kUpdatingHeader;
    noStatus[3] = "status";
    bad.setRecords(blocks(noStatus, kUpdatingRows).all);
    QVERIFY(ekspor.tempMutakhir(&bad));
    QVERIFY(done.wait(60000));
    QCOMPARE(done[1], (QVariantList{QVariant::fromValue(Notices::Error),
                                    "Ekspor template_mutakhir.xlsx gagal: blok sensus nomor \"1\" tidak punya isian "
                                    "\"Sudah Selesai 1 BS? [sudah/belum]\""}));
    QVERIFY(!ekspor.sedangEkspor());
    // Without a model the call is turned down at once and emits no outcome, so the count stays at
    // two.
    QVERIFY(!ekspor.tempMutakhir(nullptr));
    QCOMPARE(done.count(), 2);
}

// The guiless main provides a QCoreApplication, whose event loop the signal waits need, and
// requires no display. The moc include has to follow the class, since the class is declared in
// this source file.
QTEST_GUILESS_MAIN(ExportTest)
#include "tst_export.moc"
