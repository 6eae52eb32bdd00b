/*
 * Keeps one list for the whole process that pairs a view class with a membership test and its
 * default colours, and hands those colours to matching views. A class gets its record on first
 * request, and applying walks the records in the order they were added.
 */
#include "platform/uikit/UIAppearance.h"

#include "platform/uikit/UIView.h"

namespace UIKit {

namespace {

struct Entry {
    std::type_index type;
    std::function<bool(const UIView&)> matches;
    // Stable address: callers keep references to the values.
    std::unique_ptr<UIAppearanceValues> values;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

} // namespace

UIAppearanceValues& UIAppearance::entry(std::type_index type, std::function<bool(const UIView&)> matches)
{
    // A type already listed returns its existing values, and the newly passed test is dropped.
    for (auto& entry : entries()) {
        if (entry.type == type)
            return *entry.values;
    }
    entries().push_back({ type, std::move(matches), std::make_unique<UIAppearanceValues>() });
    return *entries().back().values;
}

void UIAppearance::apply(UIView& view)
{
    for (auto& entry : entries()) {
        if (!entry.matches(view))
            continue;
        if (entry.values->backgroundColor && !view.m_backgroundColorSet)
            view.applyAppearanceBackgroundColor(entry.values->backgroundColor);
        if (entry.values->tintColor && !view.m_tintColorSet)
            view.applyAppearanceTintColor(entry.values->tintColor);
    }
}

void UIAppearance::reset()
{
    entries().clear();
}

} // namespace UIKit
