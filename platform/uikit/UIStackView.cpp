#include "platform/uikit/UIStackView.h"

#include <algorithm>
#include <numeric>

namespace UIKit {

std::shared_ptr<UIStackView> UIStackView::create(const std::vector<std::shared_ptr<UIView>>& arrangedSubviews)
{
    auto stack = std::shared_ptr<UIStackView>(new UIStackView());
    for (const auto& view : arrangedSubviews)
        stack->addArrangedSubview(view);
    return stack;
}

UIStackView::UIStackView()
    : UIView(CGRect {})
{ }

#define UISTACKVIEW_SETTER(name, member, type)                                                               \
    void UIStackView::name(type value)                                                                       \
    {                                                                                                        \
        member = value;                                                                                      \
        invalidateIntrinsicContentSize();                                                                    \
    }

UISTACKVIEW_SETTER(setAxis, m_axis, Axis)
UISTACKVIEW_SETTER(setAlignment, m_alignment, Alignment)
UISTACKVIEW_SETTER(setDistribution, m_distribution, Distribution)
UISTACKVIEW_SETTER(setSpacing, m_spacing, CGFloat)

#undef UISTACKVIEW_SETTER

void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view)
{
    insertArrangedSubview(view, m_arranged.size());
}

void UIStackView::insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    if (!view || view.get() == this)
        return;
    std::erase(m_arranged, view);
    index = std::min(index, m_arranged.size());
    m_arranged.insert(m_arranged.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview().get() != this)
        addSubview(view);
    invalidateIntrinsicContentSize();
}

void UIStackView::removeArrangedSubview(const UIView* view)
{
    std::erase_if(m_arranged, [&](auto& arranged) { return arranged.get() == view; });
    invalidateIntrinsicContentSize();
}

void UIStackView::willRemoveSubview(UIView* view)
{
    removeArrangedSubview(view);
}

void UIStackView::subviewVisibilityDidChange(UIView&)
{
    invalidateIntrinsicContentSize();
}

std::vector<std::shared_ptr<UIView>> UIStackView::visibleArranged() const
{
    std::vector<std::shared_ptr<UIView>> views;
    for (const auto& view : m_arranged) {
        if (!view->isHidden())
            views.push_back(view);
    }
    return views;
}

CGFloat UIStackView::length(const UIView& view, bool alongAxis) const
{
    bool horizontal = (m_axis == Axis::horizontal) == alongAxis;
    CGSize intrinsic = view.intrinsicContentSize();
    CGFloat value = horizontal ? intrinsic.width : intrinsic.height;
    if (value != noIntrinsicMetric)
        return value;
    CGSize current = view.bounds().size;
    return horizontal ? current.width : current.height;
}

CGSize UIStackView::intrinsicContentSize() const
{
    auto views = visibleArranged();
    CGFloat along = 0, across = 0;
    for (const auto& view : views) {
        CGFloat viewLength = length(*view, true);
        along
            = m_distribution == Distribution::fillEqually ? std::max(along, viewLength) : along + viewLength;
        across = std::max(across, length(*view, false));
    }
    if (m_distribution == Distribution::fillEqually)
        along *= static_cast<CGFloat>(views.size());
    if (views.size() > 1)
        along += m_spacing * static_cast<CGFloat>(views.size() - 1);
    return m_axis == Axis::horizontal ? CGSize { along, across } : CGSize { across, along };
}

void UIStackView::layoutSubviews()
{
    UIView::layoutSubviews();
    auto views = visibleArranged();
    if (views.empty())
        return;
    bool horizontal = m_axis == Axis::horizontal;
    CGRect b = bounds();
    CGFloat available = horizontal ? b.size.width : b.size.height;
    CGFloat crossAvailable = horizontal ? b.size.height : b.size.width;
    std::size_t count = views.size();
    CGFloat gaps = m_spacing * static_cast<CGFloat>(count - 1);

    std::vector<CGFloat> lengths(count);
    for (std::size_t i = 0; i < count; ++i)
        lengths[i] = length(*views[i], true);
    CGFloat natural = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    CGFloat spare = available - gaps - natural;
    std::vector<CGFloat> spacings(count > 1 ? count - 1 : 0, m_spacing);

    switch (m_distribution) {
    case Distribution::fill: {
        // The first view without a length of its own takes the difference, else the last view.
        std::size_t flexible = count - 1;
        for (std::size_t i = 0; i < count; ++i) {
            CGSize intrinsic = views[i]->intrinsicContentSize();
            if ((horizontal ? intrinsic.width : intrinsic.height) == noIntrinsicMetric) {
                flexible = i;
                break;
            }
        }
        lengths[flexible] = std::max(lengths[flexible] + spare, 0.0);
        break;
    }
    case Distribution::fillEqually:
        std::fill(
            lengths.begin(), lengths.end(), std::max((available - gaps) / static_cast<CGFloat>(count), 0.0));
        break;
    case Distribution::fillProportionally:
        for (auto& value : lengths)
            value = natural > 0 ? value * (available - gaps) / natural
                                : (available - gaps) / static_cast<CGFloat>(count);
        break;
    case Distribution::equalSpacing:
        if (count > 1 && spare > 0)
            std::fill(spacings.begin(), spacings.end(), m_spacing + spare / static_cast<CGFloat>(count - 1));
        break;
    case Distribution::equalCentering:
        if (count > 1) {
            // Centres evenly spread from the first view's centre to the last one's.
            CGFloat firstCentre = lengths.front() / 2;
            CGFloat step = (available - lengths.back() / 2 - firstCentre) / static_cast<CGFloat>(count - 1);
            for (std::size_t i = 0; i + 1 < count; ++i)
                spacings[i] = std::max(step - lengths[i] / 2 - lengths[i + 1] / 2, m_spacing);
        }
        break;
    }

    CGFloat position = horizontal ? b.origin.x : b.origin.y;
    CGFloat crossOrigin = horizontal ? b.origin.y : b.origin.x;
    for (std::size_t i = 0; i < count; ++i) {
        CGFloat cross = m_alignment == Alignment::fill ? crossAvailable
                                                       : std::min(length(*views[i], false), crossAvailable);
        CGFloat offset = 0;
        switch (m_alignment) {
        case Alignment::center:
            offset = (crossAvailable - cross) / 2;
            break;
        case Alignment::trailing:
        case Alignment::lastBaseline:
            offset = crossAvailable - cross;
            break;
        default:
            break;
        }
        CGRect frame = horizontal ? CGRect { position, crossOrigin + offset, lengths[i], cross }
                                  : CGRect { crossOrigin + offset, position, cross, lengths[i] };
        views[i]->setFrame(frame);
        position += lengths[i] + (i < spacings.size() ? spacings[i] : 0);
    }
}

} // namespace UIKit
