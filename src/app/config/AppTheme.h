#pragma once

#include "app/core/Notices.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace kawero {

// The app's one light theme: white canvas, blue primary family, and the named colours the
// screens share. There is no dark theme.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor canvas READ canvas CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor cream READ cream CONSTANT)
    Q_PROPERTY(QColor green200 READ green200 CONSTANT)
    Q_PROPERTY(QColor accentOrange READ accentOrange CONSTANT)
    Q_PROPERTY(QColor darkTeal READ darkTeal CONSTANT)
    Q_PROPERTY(QColor darkGreen READ darkGreen CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor noticeSuccess READ noticeSuccess CONSTANT)
    Q_PROPERTY(QColor noticeSuccessAccent READ noticeSuccessAccent CONSTANT)
    Q_PROPERTY(QColor noticeWarning READ noticeWarning CONSTANT)
    Q_PROPERTY(QColor noticeNeutral READ noticeNeutral CONSTANT)
    Q_PROPERTY(QColor badge READ badge CONSTANT)
    Q_PROPERTY(QColor brightGreen READ brightGreen CONSTANT)
    Q_PROPERTY(QColor alertRed READ alertRed CONSTANT)
    Q_PROPERTY(QColor turquoise READ turquoise CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor brown READ brown CONSTANT)
public:
    static AppTheme &basic();
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    QColor canvas() const { return Qt::white; }
    QColor primary() const { return QColor(0x21, 0x96, 0xF3); }      // blue 500
    QColor background() const { return QColor(0xF6, 0xF0, 0xE4); }   // light beige of the pages
    QColor cream() const { return QColor(0xFF, 0xF4, 0xDC); }        // list entries and panels
    QColor green200() const { return QColor(0xA5, 0xD6, 0xA7); }     // "done" entries
    QColor accentOrange() const { return QColor(0xDA, 0x90, 0x2A); } // question inputs
    QColor darkTeal() const { return QColor(0x00, 0x4D, 0x40); }
    QColor darkGreen() const { return QColor(0x1B, 0x5E, 0x20); }
    QColor textMuted() const { return QColor(0x75, 0x75, 0x75); }
    QColor noticeSuccess() const { return QColor(0x43, 0xA0, 0x47); }
    QColor noticeSuccessAccent() const { return QColor(0x69, 0xF0, 0xAE); }
    QColor noticeWarning() const { return QColor(0xFB, 0x8C, 0x00); }
    QColor noticeNeutral() const { return QColor(0x9E, 0x9E, 0x9E); }
    QColor badge() const { return QColor(0xF4, 0x43, 0x36); } // count marks on buttons
    QColor brightGreen() const { return QColor(0x69, 0xF0, 0xAE); } // KBLI codes
    QColor alertRed() const { return QColor(0xE5, 0x39, 0x35); }    // questions, cancel buttons
    QColor turquoise() const { return QColor(0x40, 0xE0, 0xD0); }   // the question button
    QColor red() const { return QColor(0xF4, 0x43, 0x36); }         // marks on list entries, failed computations
    QColor amber() const { return QColor(0xFF, 0xC1, 0x07); }       // a household marked poor
    QColor green() const { return QColor(0x4C, 0xAF, 0x50); }       // a household not marked poor
    QColor brown() const { return QColor(0x79, 0x55, 0x48); }       // households' places on the interview card

    // The background of a notice of that kind: green for success, orange for a warning or a
    // failure, grey for information.
    Q_INVOKABLE QColor noticeColor(kawero::Notices::Kind kind) const;

    // Black or white, whichever reads better on background.
    Q_INVOKABLE QColor textOn(const QColor &background) const;

private:
    AppTheme() = default;
};

} // namespace kawero
