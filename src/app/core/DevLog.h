#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// The developer log: fixed texts and error texts that help a developer follow the app.
// Never shown to the user; never given a secret.
Q_DECLARE_LOGGING_CATEGORY(lcDev)

namespace kawero::devlog {

// Routes every Qt message to stderr and, when logFile is not empty, appends it to that file.
void install(const QString &logFile);

// Writes one line to the developer log.
void write(const QString &text);

// Collects the developer-log lines written while it exists (for tests).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    QStringList lines() const;
    bool contains(const QString &line) const { return lines().contains(line); }
    // True when some line starts with prefix.
    bool startsWith(const QString &prefix) const;
    // Position of the first line equal to text, or -1.
    qsizetype indexOf(const QString &text) const { return lines().indexOf(text); }
    void clear();

private:
    QStringList lines_;
};

} // namespace kawero::devlog
