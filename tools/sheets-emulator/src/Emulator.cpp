#include "sheetsemu/Emulator.h"

#include "Crypto.h"
#include "EmulatorPrivate.h"

#include <QHostAddress>

namespace sheetsemu {

Emulator::Emulator(QObject *parent) : QObject(parent), d(std::make_unique<EmulatorPrivate>(this)) {}

Emulator::~Emulator() = default;

bool Emulator::listen(quint16 port)
{
    d->port = d->server.listen(QHostAddress::LocalHost, port);
    return d->port != 0;
}

quint16 Emulator::port() const
{
    return d->port;
}

QUrl Emulator::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

QUrl Emulator::tokenUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(d->port));
}

bool Emulator::loadFile(const QString &path, QString *error)
{
    auto workbook = readWorkbookFile(path, error);
    if (!workbook)
        return false;
    d->workbook = std::move(*workbook);
    d->changed();
    return true;
}

bool Emulator::saveFile(const QString &path, QString *error) const
{
    return writeWorkbookFile(d->workbook, path, error);
}

void Emulator::setDataFile(const QString &path)
{
    d->dataFile = path;
}

QString Emulator::dataFile() const
{
    return d->dataFile;
}

bool Emulator::addAccount(const QString &clientEmail, const QByteArray &publicKeyPem, QString *error)
{
    if (!isPublicKeyPem(publicKeyPem)) {
        if (error)
            *error = QStringLiteral("not a PEM public key");
        return false;
    }
    d->workbook.accounts[clientEmail] = publicKeyPem;
    d->changed();
    return true;
}

void Emulator::addSpreadsheet(const QString &spreadsheetId, const QString &title, const QStringList &editors)
{
    Spreadsheet &spreadsheet = d->workbook.spreadsheets[spreadsheetId];
    spreadsheet.id = spreadsheetId;
    spreadsheet.title = title;
    for (const QString &editor : editors) {
        if (!spreadsheet.editors.contains(editor))
            spreadsheet.editors << editor;
    }
    d->changed();
}

bool Emulator::setSheet(const QString &spreadsheetId, const SheetData &data, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const auto found = d->workbook.spreadsheets.find(spreadsheetId);
    if (found == d->workbook.spreadsheets.end())
        return fail(QStringLiteral("no spreadsheet %1").arg(spreadsheetId));
    Spreadsheet &spreadsheet = found->second;
    Sheet *existing = spreadsheet.sheetByTitle(data.title);
    Sheet sheet;
    sheet.title = data.title;
    sheet.rowCount = data.rowCount;
    sheet.columnCount = data.columnCount;
    sheet.sheetId = data.sheetId >= 0 ? data.sheetId : existing ? existing->sheetId : spreadsheet.nextSheetId();
    if (sheet.title.isEmpty() || sheet.rowCount < 1 || sheet.columnCount < 1)
        return fail(QStringLiteral("a sheet needs a title and a grid of at least one cell"));
    if (const Sheet *same = spreadsheet.sheetById(sheet.sheetId); same && same != existing)
        return fail(QStringLiteral("sheetId %1 belongs to sheet %2").arg(sheet.sheetId).arg(same->title));
    try {
        setSheetRowsFromJson(sheet, data.rows);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (existing)
        *existing = std::move(sheet);
    else
        spreadsheet.sheets.push_back(std::move(sheet));
    d->changed();
    return true;
}

bool Emulator::setLocale(const QString &spreadsheetId, const QString &locale)
{
    const auto found = d->workbook.spreadsheets.find(spreadsheetId);
    if (found == d->workbook.spreadsheets.end())
        return false;
    found->second.locale = locale;
    d->changed();
    return true;
}

std::optional<SheetData> Emulator::sheet(const QString &spreadsheetId, const QString &title) const
{
    const auto found = d->workbook.spreadsheets.find(spreadsheetId);
    if (found == d->workbook.spreadsheets.end())
        return std::nullopt;
    const Sheet *sheet = found->second.sheetByTitle(title);
    if (!sheet)
        return std::nullopt;
    return SheetData{sheet->sheetId, sheet->title, sheet->rowCount, sheet->columnCount, sheetRowsToJson(*sheet)};
}

bool Emulator::grant(const QString &spreadsheetId, const QString &clientEmail)
{
    const auto found = d->workbook.spreadsheets.find(spreadsheetId);
    if (found == d->workbook.spreadsheets.end())
        return false;
    if (!found->second.editors.contains(clientEmail))
        found->second.editors << clientEmail;
    d->changed();
    return true;
}

void Emulator::setClock(std::function<qint64()> nowSeconds)
{
    d->clock = std::move(nowSeconds);
}

void Emulator::setQuota(std::optional<Quota> quota)
{
    d->quota.setLimits(quota);
}

bool Emulator::addFault(const FaultRule &rule, QString *error)
{
    return d->faults.add(rule, error);
}

void Emulator::clearFaults()
{
    d->faults.clear();
}

Stats Emulator::stats() const
{
    return d->stats;
}

void Emulator::resetStats()
{
    d->stats = {};
}

} // namespace sheetsemu
