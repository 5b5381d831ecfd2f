#pragma once

#include "app/core/Controller.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace kawero {

// Holds at most one controller per type.
//  - lazyPut stores a factory; the first find() runs it and then the controller's start-up
//    (onInit, onReady) once.
//  - put() of a ready-made instance over an existing registration keeps what is there and
//    returns the registered instance (creating it if lazy); the new instance is discarded
//    unstarted. It only takes the place of a registration marked for removal.
//  - Each registration belongs to an owner (a route, or a page that made its own controller);
//    removeOwner closes and drops the owner's registrations, except permanent ones.
//  - findOrPutFor lets a page make its own controller: the registered one if there is one, else a
//    fresh one owned by the page and removed when the page is destroyed.
class ControllerRegistry : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ControllerRegistry() override;

    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory, bool permanent = false)
    {
        lazyPutImpl(&T::staticMetaObject, [f = std::move(factory)]() -> std::unique_ptr<Controller> { return f(); },
                    permanent);
    }

    template <class T>
    T *put(std::unique_ptr<T> instance, bool permanent = false)
    {
        return static_cast<T *>(putImpl(&T::staticMetaObject, std::move(instance), permanent));
    }

    // The registered instance; when there is none, the one make() gives, started now and owned by
    // page: it is closed and dropped when page is destroyed.
    template <class T>
    T *findOrPutFor(QObject *page, const std::function<std::unique_ptr<T>()> &make)
    {
        if (T *existing = find<T>())
            return existing;
        return static_cast<T *>(putForPage(&T::staticMetaObject, page, make()));
    }

    // The registered instance, created and started on first lookup; nullptr when the type is
    // not registered.
    template <class T>
    T *find()
    {
        return static_cast<T *>(findImpl(&T::staticMetaObject));
    }

    template <class T>
    bool isRegistered() const
    {
        return entries_.contains(&T::staticMetaObject);
    }

    // True when the type's instance exists (a lazy registration not yet looked up is not).
    template <class T>
    bool isCreated() const
    {
        const auto it = entries_.find(&T::staticMetaObject);
        return it != entries_.end() && it->second.instance;
    }

    // Registrations made from now on belong to owner.
    void setOwner(const QString &owner) { owner_ = owner; }
    QString owner() const { return owner_; }

    // The owner is going away: a new put() of one of its types replaces the old registration.
    void markForRemoval(const QString &owner);
    // Closes and drops every registration of owner, except permanent ones.
    void removeOwner(const QString &owner);

private:
    struct Entry {
        std::function<std::unique_ptr<Controller>()> factory;
        Controller *instance = nullptr;
        bool permanent = false;
        bool marked = false;
        QString owner;
    };

    void lazyPutImpl(const QMetaObject *type, std::function<std::unique_ptr<Controller>()> factory, bool permanent);
    Controller *putImpl(const QMetaObject *type, std::unique_ptr<Controller> instance, bool permanent);
    Controller *findImpl(const QMetaObject *type);
    Controller *putForPage(const QMetaObject *type, QObject *page, std::unique_ptr<Controller> instance);
    Controller *start(Entry &entry, std::unique_ptr<Controller> instance);
    static void close(Entry &entry);

    std::map<const QMetaObject *, Entry> entries_;
    QString owner_;
    int nextPage_ = 1;
};

} // namespace kawero
