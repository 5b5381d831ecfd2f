#pragma once

#include "app/core/Controller.h"

#include <QDateTime>
#include <QVariantList>

namespace kawero {

struct AppContext;
class Clock;
class Notices;

// The three-page dashboard: which page is shown, and the bottom bar that follows it.
class DashboardController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(int pageAnimationMs READ pageAnimationMs CONSTANT)
    Q_PROPERTY(QList<qreal> pageCurve READ pageCurve CONSTANT)
public:
    static constexpr int kPageAnimationMs = 300;
    static constexpr int kExitWindowMs = 2000;
    static inline const QString kExitHint = QStringLiteral("Tekan sekali lagi untuk keluar");

    DashboardController(Clock &clock, Notices &notices);

    int currentIndex() const { return currentIndex_; }
    int pageAnimationMs() const { return kPageAnimationMs; }
    // Page, bottom-bar label, inactive and active icon of each page, in order.
    QVariantList pages() const;
    // The standard ease: cubic Bezier (0.25, 0.1), (0.25, 1.0), ending at (1, 1).
    QList<qreal> pageCurve() const { return {0.25, 0.1, 0.25, 1.0, 1.0, 1.0}; }

    // Moves the page view to page index, animated; the index itself follows through onChangedPage.
    Q_INVOKABLE void changePage(int index);
    // The page view reports the page that became current.
    Q_INVOKABLE void onChangedPage(int index);
    // The system back action on the dashboard: true means leave the app. The first back shows a
    // hint; a second one within two seconds leaves.
    Q_INVOKABLE bool backPressed();

signals:
    void currentIndexChanged();
    void pageRequested(int index);

private:
    Clock &clock_;
    Notices &notices_;
    int currentIndex_ = 0;
    QDateTime lastBack_;
};

struct DashboardBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
