#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace kawero::applog {

namespace {

struct State {
    QMutex mutex;
    QFile file;
    bool installed = false;
    int nextListener = 1;
    std::map<int, Listener> listeners;
};

State &state()
{
    static State s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    State &s = state();
    const char *category = context.category ? context.category : "default";
    const QByteArray line = QStringLiteral("%1 %2 [%3] %4\n")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     QLatin1String(levelName(type)), QLatin1String(category), message)
                                .toUtf8();
    {
        QMutexLocker lock(&s.mutex);
        if (qstrncmp(category, "kawero.", 7) == 0)
            for (const auto &[id, listener] : s.listeners)
                listener(category, message);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        if (s.file.isOpen()) {
            s.file.write(line);
            s.file.flush();
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}

void ensureInstalled()
{
    State &s = state();
    if (!s.installed) {
        qInstallMessageHandler(handler);
        s.installed = true;
    }
}

} // namespace

void install(const QString &logFile)
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.file.isOpen())
            s.file.close();
        if (!logFile.isEmpty()) {
            s.file.setFileName(logFile);
            if (!s.file.open(QIODevice::Append | QIODevice::Text))
                std::fprintf(stderr, "developer log: cannot open %s\n", qPrintable(logFile));
        }
    }
    ensureInstalled();
}

int addListener(Listener listener)
{
    ensureInstalled();
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void removeListener(int id)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.listeners.erase(id);
}

} // namespace kawero::applog
