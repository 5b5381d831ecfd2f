#pragma once

#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

namespace kawero {

// One workbook written with libxlsxwriter: a single worksheet of text cells kept in the workbook's
// shared strings (so a text such as "=1+1" or "007" stays text in every spreadsheet program).
// Rows are written top to bottom. Nothing reaches the file before close(); a workbook destroyed
// unclosed writes nothing. Rows and columns count from 0.
// Every call gives false when libxlsxwriter refuses (a row above the current one among others),
// and error() then tells why.
class XlsxWorkbook {
public:
    // The workbook that close() writes to path. scratchDir holds libxlsxwriter's scratch files
    // while it assembles the package.
    XlsxWorkbook(const QString &path, const QString &scratchDir);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    bool addWorksheet(const char *name);
    // An empty text leaves the cell empty.
    bool setText(int row, int column, const QByteArray &utf8);
    // Merges a range whose rows are not above the current one; the cells keep their texts.
    bool merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Width in Excel's unit: the width of the digit 0 in the default font.
    bool setColumnWidth(int column, double width);
    // Writes the package to path and releases the workbook.
    bool close();

    QString error() const { return error_; }

private:
    bool check(int lxwError, const char *what);

    QByteArray path_;
    QByteArray scratchDir_;
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    QString error_;
};

} // namespace kawero
