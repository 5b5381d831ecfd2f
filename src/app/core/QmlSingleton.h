#pragma once

#include <QJSEngine>

namespace kawero {

// Services are made by the composition root and then published to QML as singletons: the QML
// engine asks T::create(), which hands out the instance set here (owned by C++).
template <class T>
struct QmlInstance {
    static inline T *instance = nullptr;

    static T *get()
    {
        Q_ASSERT_X(instance, "QmlInstance", "service used from QML before the app published it");
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

} // namespace kawero

// Inside a QML_SINGLETON class: lets the engine take the published instance.
#define KAWERO_PUBLISHED_SINGLETON(T)                                                                                 \
public:                                                                                                               \
    static T *create(QQmlEngine *, QJSEngine *) { return ::kawero::QmlInstance<T>::get(); }                           \
    static void publish(T *instance) { ::kawero::QmlInstance<T>::instance = instance; }                              \
                                                                                                                      \
private:
