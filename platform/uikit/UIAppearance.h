#pragma once

// Class-wide defaults: values registered for a view class are given to every view of that class
// (or a subclass) when it first enters a view tree, unless its owner has already set them.
#include "platform/uikit/UIColor.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace UIKit {

class UIView;

struct UIAppearanceValues {
    std::shared_ptr<UIColor> backgroundColor;
    std::shared_ptr<UIColor> tintColor;
};

class UIAppearance {
public:
    // The defaults of class T, e.g. `UIAppearance::forClass<TWKCropLine>().backgroundColor = ...`.
    template <class T> static UIAppearanceValues& forClass()
    {
        return entry(std::type_index(typeid(T)),
            [](const UIView& view) { return dynamic_cast<const T*>(&view) != nullptr; });
    }

    // Applies, in the order the classes were first registered, the defaults of every class the
    // view belongs to.
    static void apply(UIView&);
    // Forgets every default (for tests).
    static void reset();

private:
    static UIAppearanceValues& entry(std::type_index, std::function<bool(const UIView&)> matches);
};

} // namespace UIKit
