#pragma once

#include "app/core/QmlSingleton.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/home/HomeController.h"
#include "app/features/dashboard/index/DashboardController.h"
#include "app/features/dashboard/kode/KodeController.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "app/features/splash/SplashController.h"

#include <QObject>
#include <QQmlEngine>

namespace kawero {

struct AppContext;
class ControllerRegistry;

// What screens see of the controller registry: one typed lookup per controller. A lookup creates
// and starts the controller the first time; nullptr when its route has not registered it.
class Registry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    KAWERO_PUBLISHED_SINGLETON(Registry)
public:
    explicit Registry(AppContext &context, QObject *parent = nullptr);

    Q_INVOKABLE kawero::SplashController *splash();
    Q_INVOKABLE kawero::DashboardController *dashboard();
    Q_INVOKABLE kawero::HomeController *home();
    Q_INVOKABLE kawero::CloudController *cloud();
    // The questionnaire page's controller for its visit (see PertanyaanController::forPage).
    Q_INVOKABLE kawero::PertanyaanController *pertanyaan(QObject *page);
    // The code page makes its own controller: it lives as long as page.
    Q_INVOKABLE kawero::KodeController *kode(QObject *page);

private:
    AppContext &context_;
    ControllerRegistry &registry_;
};

} // namespace kawero
