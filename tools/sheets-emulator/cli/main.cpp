// kawero-sheets-emulator: serves the spreadsheet service on 127.0.0.1 from a workbook file, and
// makes service accounts for it.

#include "MakeAccount.h"
#include "Serve.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kawero-sheets-emulator"));
    QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == u"serve")
        return runServe(arguments);
    if (command == u"make-account")
        return runMakeAccount(arguments);
    QTextStream(stderr) << "usage: kawero-sheets-emulator serve --data FILE [--port N] [--port-file F] [--quiet]\n"
                           "           [--quota] [--quota-per-user N] [--quota-per-project N]\n"
                           "       kawero-sheets-emulator make-account --data FILE --email EMAIL --out KEY.json"
                           " [--spreadsheet ID]\n";
    return command == u"--help" || command == u"-h" ? 0 : 2;
}
