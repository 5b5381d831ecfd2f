#include "app/features/dashboard/cloud/export/XlsxWorkbook.h"

#include <xlsxwriter.h>

namespace kawero {

XlsxWorkbook::XlsxWorkbook(const QString &path, const QString &scratchDir)
    : path_(path.toUtf8())
    , scratchDir_(scratchDir.toUtf8())
{
    lxw_workbook_options options{};
    options.tmpdir = scratchDir_.data();
    // The cells stay in memory until close() (some 130 bytes a cell): libxlsxwriter's streaming
    // mode would keep one row only, but it writes texts inline in their cells, and these
    // workbooks keep their texts in the shared strings.
    workbook_ = workbook_new_opt(path_.constData(), &options);
    if (!workbook_)
        error_ = QStringLiteral("libxlsxwriter could not start a workbook");
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (workbook_)
        lxw_workbook_free(workbook_);
}

bool XlsxWorkbook::check(int lxwError, const char *what)
{
    if (lxwError == LXW_NO_ERROR)
        return true;
    error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(lxw_error(lxwError))));
    return false;
}

bool XlsxWorkbook::addWorksheet(const char *name)
{
    if (!workbook_)
        return false;
    sheet_ = workbook_add_worksheet(workbook_, name);
    if (!sheet_)
        error_ = QStringLiteral("libxlsxwriter could not add the worksheet");
    return sheet_ != nullptr;
}

bool XlsxWorkbook::setText(int row, int column, const QByteArray &utf8)
{
    return sheet_
        && check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr),
                 "write a text");
}

bool XlsxWorkbook::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Merging writes its text into the first cell; an empty text leaves the cells as they are.
    return sheet_
        && check(worksheet_merge_range(sheet_, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                       lxw_col_t(lastColumn), "", nullptr),
                 "merge a range");
}

bool XlsxWorkbook::setColumnWidth(int column, double width)
{
    return sheet_
        && check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr),
                 "set a column's width");
}

bool XlsxWorkbook::close()
{
    if (!workbook_)
        return false;
    lxw_workbook *workbook = workbook_;
    workbook_ = nullptr; // workbook_close releases it whatever the outcome
    sheet_ = nullptr;
    return check(workbook_close(workbook), "write the workbook");
}

} // namespace kawero
