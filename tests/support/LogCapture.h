#pragma once

#include "platform/Log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

namespace kawero::test {

// Collects the developer-log lines (every "kawero.*" category) written while it exists.
class LogCapture {
public:
    LogCapture()
        : id_(applog::addListener([this](const char *, const QString &message) {
            QMutexLocker lock(&mutex_);
            lines_.append(message);
        }))
    {
    }
    ~LogCapture() { applog::removeListener(id_); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    bool contains(const QString &line) const { return lines().contains(line); }
    // True when some line starts with prefix.
    bool startsWith(const QString &prefix) const
    {
        const QStringList all = lines();
        return std::any_of(all.begin(), all.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }
    // Position of the first line equal to text, or -1.
    qsizetype indexOf(const QString &text) const { return lines().indexOf(text); }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
    int id_;
};

} // namespace kawero::test
