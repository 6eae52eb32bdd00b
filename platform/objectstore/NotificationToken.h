/*
 * Ends a CollectionObserver's observation when the owner calls invalidate() or destroys the token,
 * whichever comes first.
 */
#pragma once

#include "platform/objectstore/CollectionObserver.h"

#include <memory>

namespace ObjectStore {

// Ends its observation when invalidated or released.
class NotificationToken {
public:
    explicit NotificationToken(std::shared_ptr<CollectionObserver> observer)
        : m_observer(std::move(observer))
    { }
    ~NotificationToken() { invalidate(); }
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;

    void invalidate()
    {
        if (m_observer)
            m_observer->invalidate();
        // Letting go of the observer makes a second call, such as the destructor's after an
        // explicit invalidate(), do nothing.
        m_observer.reset();
    }

private:
    std::shared_ptr<CollectionObserver> m_observer;
};

} // namespace ObjectStore
