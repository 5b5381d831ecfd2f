#include "app/config/Application.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // One heap for every thread. With a heap per thread, the C library kept what a read of the
    // spreadsheet freed on its worker resident, and the screens built after it grew beside it
    // (some 5 MB of a regency's start and officer switch); the threads allocate little enough
    // that sharing the heap costs them nothing measurable. Set before any thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
#ifdef Q_OS_UNIX
    // What the app writes (the store with households' answers, the log, the workbooks) is for the
    // user who runs it: no other user of the machine may read it.
    umask(S_IRWXG | S_IRWXO);
#endif
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("kawero"));
    QGuiApplication::setApplicationName(QStringLiteral("kawero"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("KAWERO"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KAWERO: fieldwork monitoring for survey officers"));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of the local store and the log."), QStringLiteral("DIR"));
    const QCommandLineOption tour(QStringLiteral("tour"),
                                  QStringLiteral("Render every screen to DIR/NN-name.png, then quit."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption tourUntil(QStringLiteral("tour-until"),
                                       QStringLiteral("End the tour after STEP: start (the dashboard loaded), switch "
                                                      "(an officer chosen on the home tab), end (every screen)."),
                                       QStringLiteral("STEP"), QStringLiteral("end"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Settings file (spreadsheet and service accounts)."),
                                      QStringLiteral("FILE"));
    parser.addOption(dataDir);
    parser.addOption(tour);
    parser.addOption(tourUntil);
    parser.addOption(settings);
    parser.process(app);

    kawero::Application application(
        {parser.value(dataDir), parser.value(tour), parser.value(settings), parser.value(tourUntil)});
    return application.run();
}
