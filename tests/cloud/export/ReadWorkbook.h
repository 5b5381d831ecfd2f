#pragma once

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace kawero::test {

// What the independent reader (read_workbook.py, on openpyxl) sees in the workbook at path, or an
// empty object when it cannot read it (why goes to the test's log).
inline QJsonObject readWorkbook(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral(KAWERO_PYTHON3), {QStringLiteral(KAWERO_READ_WORKBOOK), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning().noquote() << "the reader failed:" << python.readAllStandardError();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "the reader's answer is not JSON:" << error.errorString();
    return document.object();
}

} // namespace kawero::test
