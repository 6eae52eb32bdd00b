/*
 * Resolves the weakly held view or guide behind a constraint item and turns it into text for
 * messages. Both hostView() and description() first branch on m_isGuide and then lock the matching
 * weak pointer, so an item whose object is gone gives null or "nil" instead of a dangling access.
 */
#include "platform/uikit/AutoLayout/NSLayoutItem.h"

#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/UIView.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace UIKit {

NSLayoutItem NSLayoutItem::of(UIView& view)
{
    return NSLayoutItem(view.sharedView());
}

std::shared_ptr<UIView> NSLayoutItem::hostView() const
{
    if (m_isGuide) {
        auto guide = m_guide.lock();
        return guide ? guide->owningView() : nullptr;
    }
    return m_view.lock();
}

namespace {

std::string viewText(const UIView& view)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(view).name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
    // the null of a failed call.
    std::free(demangled);
    // Keeps only what follows the last scope, so UIKit::UIView prints as UIView.
    if (auto colons = name.rfind("::"); colons != std::string::npos)
        name = name.substr(colons + 2);
    if (!view.accessibilityIdentifier.empty())
        return name + ":'" + view.accessibilityIdentifier + "'";
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&view));
    return name + ":" + address;
}

} // namespace

std::string NSLayoutItem::description() const
{
    if (m_isGuide) {
        auto guide = m_guide.lock();
        if (!guide)
            return "nil";
        auto owner = guide->owningView();
        return "UILayoutGuide:" + guide->identifier() + (owner ? "(" + viewText(*owner) + ")" : "");
    }
    auto view = m_view.lock();
    return view ? viewText(*view) : "nil";
}

} // namespace UIKit
