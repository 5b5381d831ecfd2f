#include "app/core/DevLog.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcDev, "kawero.dev")

namespace kawero::devlog {

namespace {

struct State {
    QMutex mutex;
    QFile file;
    bool installed = false;
    std::vector<QStringList *> captures;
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
    const QByteArray line = QStringLiteral("%1 %2 [%3] %4\n")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     QLatin1String(levelName(type)),
                                     QLatin1String(context.category ? context.category : "default"),
                                     message)
                                .toUtf8();
    {
        QMutexLocker lock(&s.mutex);
        if (context.category && qstrcmp(context.category, lcDev().categoryName()) == 0) {
            for (QStringList *c : s.captures)
                c->append(message);
        }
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

void write(const QString &text)
{
    qCInfo(lcDev).noquote() << text;
}

Capture::Capture()
{
    ensureInstalled();
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.captures.push_back(&lines_);
}

Capture::~Capture()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    std::erase(s.captures, &lines_);
}

QStringList Capture::lines() const
{
    QMutexLocker lock(&state().mutex);
    return lines_;
}

bool Capture::startsWith(const QString &prefix) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString &l) { return l.startsWith(prefix); });
}

void Capture::clear()
{
    QMutexLocker lock(&state().mutex);
    lines_.clear();
}

} // namespace kawero::devlog
