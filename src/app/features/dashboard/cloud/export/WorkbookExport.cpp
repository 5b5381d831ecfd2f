#include "app/features/dashboard/cloud/export/WorkbookExport.h"

#include "app/core/DevLog.h"
#include "app/features/dashboard/cloud/export/XlsxWorkbook.h"
#include "data/NumberText.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace kawero::workbooks {

namespace {

constexpr int kTitleRow = 0;
constexpr int kHeaderRow = 1;
constexpr int kFirstDataRow = 2;

QString keyOf(const Sampel &household)
{
    return household.no().value_or(QString());
}

QString keyOf(const Updating &block)
{
    return block.no.value_or(QString());
}

// What the officer calls a record: a household or a census block.
QString nounOf(const Sampel &)
{
    return QStringLiteral("ruta");
}

QString nounOf(const Updating &)
{
    return QStringLiteral("blok sensus");
}

// Why a record cannot be exported, or nothing when it can.
template <class Record>
std::optional<QString> refusal(const Template<Record> &t, const Record &record, int index)
{
    // Named by its key, as the officer finds it in the list; by its place only when it has none.
    const QString key = keyOf(record);
    const QString place = key.isEmpty()
        ? QStringLiteral("%1 ke-%2 (tanpa nomor)").arg(nounOf(record), numbers::grouped(index + 1))
        : QStringLiteral("%1 nomor \"%2\"").arg(nounOf(record), key);
    if (kabkotaOf(record).value_or(QString()).size() < 4)
        return QStringLiteral("kode kabupaten/kota pada %1 kosong atau kurang dari 4 karakter").arg(place);
    for (const Column<Record> &column : t.columns)
        if (column.required && !column.value(record))
            return QStringLiteral("%1 tidak punya isian \"%2\"").arg(place, QString::fromUtf8(column.header));
    return std::nullopt;
}

Outcome failed(const char *fileName, const QString &why)
{
    return {false, QStringLiteral("Ekspor %1 gagal: %2").arg(QString::fromUtf8(fileName), why)};
}

// Title, headers and one row per record, written top to bottom.
template <class Record>
bool lay(XlsxWorkbook &book, const Template<Record> &t, const Records<Record> &records)
{
    const int last = int(t.columns.size()) - 1;
    const QByteArray title(t.title);
    if (!book.addWorksheet("data") || !book.setText(kTitleRow, 0, title) || !book.merge(kTitleRow, 0, kTitleRow, last))
        return false;
    for (int c = 1; t.titleInEveryCell && c <= last; ++c)
        if (!book.setText(kTitleRow, c, title))
            return false;
    for (int c = 0; c <= last; ++c)
        if (!book.setText(kHeaderRow, c, QByteArray(t.columns[std::size_t(c)].header)))
            return false;
    for (int i = 0; i < records.size(); ++i) {
        const Record &record = records[i];
        for (int c = 0; c <= last; ++c) {
            const std::optional<QString> value = t.columns[std::size_t(c)].value(record);
            if (value && !value->isEmpty() && !book.setText(kFirstDataRow + i, c, value->toUtf8()))
                return false;
        }
    }
    if (t.fitColumns) {
        // Row 1 holds the title in A1, and in the other cells too when it fills every one.
        for (int c = 0; c <= (t.titleInEveryCell ? last : 0); ++c)
            if (!book.setColumnWidth(c, fittedWidth(QString::fromUtf8(title))))
                return false;
    }
    return true;
}

// Makes the finished temporary file the workbook: on disk first, then renamed over the old one in
// one step.
bool replace(QTemporaryFile &temp, const QString &target, QString &error)
{
    QFile written(temp.fileName());
    if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0) {
        error = QStringLiteral("cannot flush %1 to disk").arg(temp.fileName());
        return false;
    }
    written.close();
    // The workbook holds households' names and answers: it stays its owner's alone, as the
    // temporary file was made.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        error = QStringLiteral("cannot rename %1 to %2").arg(temp.fileName(), target);
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

} // namespace

template <class Record>
Outcome writeWorkbook(const Template<Record> &t, const Records<Record> &records, const QString &documentsDir)
{
    const QString fileName = QString::fromUtf8(t.fileName);
    if (records.size() == 0) {
        devlog::write(QStringLiteral("export %1: the list is empty, nothing written").arg(fileName));
        return {.ok = false, .message = QStringLiteral("Tidak ada data untuk diekspor."), .empty = true};
    }
    for (int i = 0; i < records.size(); ++i) {
        if (const std::optional<QString> why = refusal(t, records[i], i)) {
            devlog::write(QStringLiteral("export %1 stopped at record %2 (no %3): %4")
                              .arg(fileName, QString::number(i + 1), keyOf(records[i]), *why));
            return failed(t.fileName, *why);
        }
    }

    const QString folder = paths::createFolderInAppDocDir(documentsDir);
    if (folder.isEmpty())
        return failed(t.fileName, QStringLiteral("folder KAWERO tidak dapat dibuat"));
    const QString target = folder + QLatin1Char('/') + fileName;
    const bool hadOld = QFileInfo::exists(target);
    const QString unchanged = hadOld ? QStringLiteral("; file yang lama tidak berubah") : QString();

    QTemporaryFile temp(folder + QStringLiteral("/.") + fileName + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        devlog::write(QStringLiteral("export %1: cannot create a temporary file in %2: %3")
                          .arg(fileName, folder, temp.errorString()));
        return failed(t.fileName, QStringLiteral("file tidak dapat disimpan") + unchanged);
    }
    temp.close();

    XlsxWorkbook book(temp.fileName(), QDir::tempPath());
    QString error;
    // The writer checks every write it makes, so a workbook it closes without an error is whole.
    if (!lay(book, t, records) || !book.close())
        error = book.error();
    else
        replace(temp, target, error);
    if (!error.isEmpty()) {
        devlog::write(QStringLiteral("export %1 failed: %2").arg(fileName, error));
        return failed(t.fileName, QStringLiteral("file tidak dapat disimpan") + unchanged);
    }
    devlog::write(QStringLiteral("export %1: %2 rows").arg(target).arg(records.size()));
    return {true, QStringLiteral("%1 tersimpan di folder KAWERO: %2 baris").arg(fileName, numbers::grouped(records.size()))};
}

template Outcome writeWorkbook(const Template<Sampel> &, const Records<Sampel> &, const QString &);
template Outcome writeWorkbook(const Template<Updating> &, const Records<Updating> &, const QString &);

double fittedWidth(const QString &text)
{
    // Measured in pixels of the default font (Calibri 11 at 96 dpi), where the digit 0 is 7 pixels
    // wide: narrow letters and marks 3, the next narrowest 4, m, w, M, W, @ and % 11, other
    // capitals 8, everything else 7. The column then takes the text and one digit more, so the
    // cell's padding never hides its last letter.
    int pixels = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (QStringView(u"ijl'|,.:;!").contains(c))
            pixels += 3;
        else if (QStringView(u" frtI()[]{}/\\-\"").contains(c))
            pixels += 4;
        else if (QStringView(u"mwMW@%").contains(c))
            pixels += 11;
        else if (c >= u'A' && c <= u'Z')
            pixels += 8;
        else
            pixels += 7;
    }
    return double(pixels + 7) / 7.0;
}

} // namespace kawero::workbooks
