#pragma once

#include <QString>

#include <optional>

namespace kawero::workbooks {

// Reads back a written workbook package and tells what is wrong with it, or nothing when it is
// whole: a ZIP archive whose every entry inflates to its recorded checksum, and whose every XML
// part ends with the closing tag of its root element.
//
// libxlsxwriter assembles each part in a scratch file and reports success even when writing that
// file failed (a full disk, a size limit), leaving a part cut short inside an archive that is
// itself sound. This check is what tells such a workbook from a whole one.
std::optional<QString> packageFault(const QString &path);

} // namespace kawero::workbooks
