#pragma once

#include "Cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace sheetsemu {

struct Sheet
{
    int sheetId = 0;
    QString title;
    int rowCount = 1000;
    int columnCount = 26;
    std::vector<std::vector<Cell>> rows; // may stop before the grid does

    const Cell &at(int row, int column) const;
    void set(int row, int column, Cell value);
    void insertRows(int before, int count); // grows rowCount too
    void trim();                            // drops trailing empty cells and rows
};

struct Spreadsheet
{
    QString id;
    QString title;
    QString locale = QStringLiteral("id_ID");
    QString timeZone = QStringLiteral("Asia/Makassar");
    QStringList editors;
    std::vector<Sheet> sheets;

    // Sheet titles match regardless of letter case, as in ranges typed by people.
    Sheet *sheetByTitle(const QString &title);
    const Sheet *sheetByTitle(const QString &title) const;
    Sheet *sheetById(int sheetId);
    int nextSheetId() const;
};

struct Workbook
{
    std::map<QString, QByteArray> accounts; // client_email → public key PEM
    std::map<QString, Spreadsheet> spreadsheets;

    // Throws std::runtime_error naming what is wrong with the document.
    static Workbook fromJson(const nlohmann::ordered_json &document);
    nlohmann::ordered_json toJson() const;
};

// Reads the workbook file; nullopt with `error` set when it cannot be read or is invalid.
std::optional<Workbook> readWorkbookFile(const QString &path, QString *error);
// Writes to a temporary file beside `path`, then renames it over `path`.
bool writeWorkbookFile(const Workbook &workbook, const QString &path, QString *error);

nlohmann::ordered_json sheetRowsToJson(const Sheet &sheet);
// Throws std::runtime_error when a row is not an array, a cell is malformed, or the data
// exceed the grid.
void setSheetRowsFromJson(Sheet &sheet, const nlohmann::ordered_json &rows);

} // namespace sheetsemu
