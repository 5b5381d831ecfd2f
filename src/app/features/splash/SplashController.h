#pragma once

#include "app/core/Controller.h"

namespace kawero {

struct AppContext;
class Clock;
class Navigator;

// Shows the logo with a busy indicator for three seconds, then replaces itself with the dashboard.
class SplashController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static constexpr int kWaitMs = 3000;

    SplashController(Clock &clock, Navigator &navigator, bool loading);

    void onInit() override;
    bool loading() const { return loading_; }
    // Replaces the current route with "/dashboard", unless that is already the current route.
    Q_INVOKABLE void goToDashboard();

signals:
    void loadingChanged();

private:
    Clock &clock_;
    Navigator &navigator_;
    bool loading_;
};

// Registers the splash controller lazily; its loading flag starts true.
struct SplashBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
