#pragma once

// The reusable views of a list (table cells, collection cells, header and footer views): what each
// reuse identifier is made from (a nib or a factory) and the views given back for reuse. A view
// comes back from the pool after its prepareForReuse, else new from its registration.
#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/UINib.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace UIKit {

// `View` has reuseIdentifier(), setReuseIdentifier() and prepareForReuse(); a factory is given
// `Arguments` (the identifier, or the first frame) by whoever dequeues.
template <class View, class... Arguments> class ListReusePool {
public:
    using Factory = std::function<std::shared_ptr<View>(Arguments...)>;

    // `className` names the view's class in console lines about nibs that hold something else.
    explicit ListReusePool(std::string className)
        : m_className(std::move(className))
    { }

    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier)
    {
        m_registrations[identifier] = Registration { std::move(nib), nullptr };
    }
    void registerFactory(Factory factory, const std::string& identifier)
    {
        m_registrations[identifier] = Registration { nullptr, std::move(factory) };
    }
    bool isRegistered(const std::string& identifier) const { return m_registrations.contains(identifier); }

    // Null when nothing is registered under the identifier, or its nib does not begin with a View
    // (reported on the console).
    std::shared_ptr<View> dequeue(const std::string& identifier, Arguments... arguments)
    {
        if (auto pool = m_reusable.find(identifier); pool != m_reusable.end() && !pool->second.empty()) {
            auto view = std::move(pool->second.back());
            pool->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto registration = m_registrations.find(identifier);
        if (registration == m_registrations.end())
            return nullptr;
        std::shared_ptr<View> view;
        if (registration->second.nib) {
            auto views = registration->second.nib->instantiate();
            view = views.empty() ? nullptr : std::dynamic_pointer_cast<View>(views.front());
            if (!view) {
                Foundation::print("invalid nib registered for identifier (" + identifier
                    + ") - nib must contain exactly one top level object which must be a " + m_className
                    + " instance");
                return nullptr;
            }
        } else if (registration->second.factory) {
            view = registration->second.factory(arguments...);
        }
        if (view)
            view->setReuseIdentifier(identifier);
        return view;
    }

    // Kept for its reuse identifier; a view without one is let go.
    void enqueue(std::shared_ptr<View> view)
    {
        if (view && !view->reuseIdentifier().empty())
            m_reusable[view->reuseIdentifier()].push_back(std::move(view));
    }

private:
    struct Registration {
        std::shared_ptr<UINib> nib;
        Factory factory;
    };

    std::string m_className;
    std::unordered_map<std::string, Registration> m_registrations;
    std::unordered_map<std::string, std::vector<std::shared_ptr<View>>> m_reusable;
};

} // namespace UIKit
