/*
 * Arranges views in a row or column purely by generating layout constraints. Any change to the
 * settings, the list or a view's visibility only marks the stack; updateConstraints later discards
 * the whole previous arrangement and builds a new one from the views that are not hidden. One set
 * of constraints runs along the axis and follows the distribution, the other runs across it and
 * follows the alignment, and both are activated together. The proportions used are remembered so
 * that layoutSubviews can tell when they are out of date.
 */
#include "platform/uikit/UIStackView.h"

#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"

#include <algorithm>
#include <numeric>

namespace UIKit {

namespace {

// Below every hugging priority: settles only what the arranged views' own priorities leave open.
constexpr float tieBreakPriority = 1;
// Proportional lengths give way to a view's own required size.
constexpr float proportionPriority = 999;

// The attributes of one axis.
struct AxisAttributes {
    NSLayoutAttribute start;
    NSLayoutAttribute end;
    NSLayoutAttribute length;
    NSLayoutAttribute center;
};

// A horizontal stack distributes along this set and aligns along the vertical one; a vertical
// stack swaps them.
constexpr AxisAttributes horizontalAttributes { NSLayoutAttribute::leading, NSLayoutAttribute::trailing,
    NSLayoutAttribute::width, NSLayoutAttribute::centerX };
constexpr AxisAttributes verticalAttributes { NSLayoutAttribute::top, NSLayoutAttribute::bottom,
    NSLayoutAttribute::height, NSLayoutAttribute::centerY };

// Collects the constraints of one arrangement.
class Arrangement {
public:
    // Keeps a reference, so the vector must outlive this object. The constraints gathered here
    // take effect only when updateConstraints activates them.
    explicit Arrangement(std::vector<std::shared_ptr<NSLayoutConstraint>>& into)
        : m_into(into)
    { }

    void add(const NSLayoutItem& first, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
        const NSLayoutItem& second, NSLayoutAttribute secondAttribute, double constant = 0,
        float priority = UILayoutPriority::required, double multiplier = 1)
    {
        // Reads as: first attribute, relation, second attribute * multiplier + constant.
        auto constraint = NSLayoutConstraint::create(
            first, firstAttribute, relation, second, secondAttribute, multiplier, constant);
        constraint->setPriority(priority);
        constraint->identifier = "UISV-arrangement";
        m_into.push_back(std::move(constraint));
    }
    void equal(const NSLayoutItem& first, NSLayoutAttribute firstAttribute, const NSLayoutItem& second,
        NSLayoutAttribute secondAttribute, double constant = 0)
    {
        add(first, firstAttribute, NSLayoutRelation::equal, second, secondAttribute, constant);
    }
    // A preference for a length, at a priority.
    void length(const NSLayoutItem& item, NSLayoutAttribute attribute, NSLayoutRelation relation,
        double value, float priority)
    {
        // With no second item the constant is the whole right-hand side.
        add(item, attribute, relation, {}, NSLayoutAttribute::notAnAttribute, value, priority);
    }

private:
    std::vector<std::shared_ptr<NSLayoutConstraint>>& m_into;
};

} // namespace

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

UIStackView::~UIStackView() = default;

// Setting the value already held returns early, so the constraints are rebuilt only for a real
// change.
#define UISTACKVIEW_SETTER(name, member, type)                                                               \
    void UIStackView::name(type value)                                                                       \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        arrangementDidChange();                                                                              \
    }

UISTACKVIEW_SETTER(setAxis, m_axis, Axis)
UISTACKVIEW_SETTER(setAlignment, m_alignment, Alignment)
UISTACKVIEW_SETTER(setDistribution, m_distribution, Distribution)
UISTACKVIEW_SETTER(setSpacing, m_spacing, CGFloat)

#undef UISTACKVIEW_SETTER

void UIStackView::arrangementDidChange()
{
    setNeedsUpdateConstraints();
    setNeedsLayout();
}

void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view)
{
    insertArrangedSubview(view, m_arranged.size());
}

void UIStackView::insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    if (!view || view.get() == this)
        return;
    // Taking the view out first makes a repeated insertion a move, and the index counts in the
    // list without it: inserting A at 2 in A, B, C gives B, C, A. The clamp has to follow the
    // removal, since 3 was a valid end before it but lies past the end after.
    std::erase(m_arranged, view);
    index = std::min(index, m_arranged.size());
    m_arranged.insert(m_arranged.begin() + static_cast<std::ptrdiff_t>(index), view);
    // Constraints derived from the view's autoresizing mask would conflict with those of the
    // arrangement.
    view->translatesAutoresizingMaskIntoConstraints = false;
    // A view that is already a subview keeps its place among the subviews; only the arranged order
    // changes.
    if (view->superview().get() != this)
        addSubview(view);
    arrangementDidChange();
}

void UIStackView::removeArrangedSubview(const UIView* view)
{
    // The view leaves the arrangement but remains a subview.
    std::erase_if(m_arranged, [&](auto& arranged) { return arranged.get() == view; });
    arrangementDidChange();
}

void UIStackView::willRemoveSubview(UIView* view)
{
    // A view leaving the stack must leave the list too, or the next rebuild would constrain a view
    // that is no longer inside.
    removeArrangedSubview(view);
}

void UIStackView::subviewVisibilityDidChange(UIView&)
{
    // Hidden views get no constraints, so hiding one closes its gap and showing it opens the gap
    // again.
    arrangementDidChange();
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

std::vector<CGFloat> UIStackView::proportions(const std::vector<std::shared_ptr<UIView>>& views) const
{
    std::vector<CGFloat> shares;
    // For the other distributions the list is always empty, so the comparison in layoutSubviews
    // never asks for a rebuild.
    if (m_distribution != Distribution::fillProportionally)
        return shares;
    for (const auto& view : views) {
        CGSize intrinsic = view->intrinsicContentSize();
        CGFloat length = m_axis == Axis::horizontal ? intrinsic.width : intrinsic.height;
        // A negative length counts as 0, so it cannot distort the total the shares are divided by.
        shares.push_back(std::max(length, 0.0));
    }
    return shares;
}

void UIStackView::updateConstraints()
{
    UIView::updateConstraints();
    // The old constraints are deactivated before the vector that lists them is cleared, and before
    // the guides they refer to are let go.
    NSLayoutConstraint::deactivate(m_arrangement);
    m_arrangement.clear();
    m_gapGuides.clear();
    auto views = visibleArranged();
    // Must come before addAlongAxis, which reads the shares by view index.
    m_usedProportions = proportions(views);
    // Both helpers assume at least one view; addAlongAxis takes the front and back of the list.
    if (!views.empty()) {
        addAlongAxis(views);
        addAcrossAxis(views);
    }
    NSLayoutConstraint::activate(m_arrangement);
}

void UIStackView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Proportions follow the views' intrinsic lengths, which may have changed since.
    if (proportions(visibleArranged()) != m_usedProportions)
        setNeedsUpdateConstraints();
}

void UIStackView::addAlongAxis(const std::vector<std::shared_ptr<UIView>>& views)
{
    const AxisAttributes& along = m_axis == Axis::horizontal ? horizontalAttributes : verticalAttributes;
    Arrangement arrangement(m_arrangement);
    NSLayoutItem stack = NSLayoutItem::of(*this);
    // The first view is pinned to the start and the last to the end. A single view gets both and
    // so fills the axis.
    arrangement.equal(views.front(), along.start, stack, along.start);
    arrangement.equal(views.back(), along.end, stack, along.end);

    if (m_distribution == Distribution::equalSpacing || m_distribution == Distribution::equalCentering) {
        // These two distributions have gaps of variable length, so they skip the fixed spacing
        // below.
        addGaps(views);
        return;
    }
    for (std::size_t i = 1; i < views.size(); ++i)
        arrangement.equal(views[i], along.start, views[i - 1], along.end, m_spacing);

    switch (m_distribution) {
    case Distribution::fill: {
        // Where the views' priorities tie, the flexible view takes the difference: the others keep
        // as close to their own lengths as their compression resistance lets them.
        auto flexible = std::find_if(views.begin(), views.end(), [&](const auto& view) {
            CGSize intrinsic = view->intrinsicContentSize();
            return (m_axis == Axis::horizontal ? intrinsic.width : intrinsic.height) == noIntrinsicMetric;
        });
        // When every view has a length of its own, the last one is the flexible one. With lengths
        // 80 and 100, no spacing, equal priorities and a stack 300 long, the first stays at 80 and
        // the last stretches to 220.
        if (flexible == views.end())
            flexible = views.end() - 1;
        for (auto view = views.begin(); view != views.end(); ++view) {
            // A length of at most 0 cannot be met by a view with content, but at the lowest
            // priority it still pulls the view as short as its stronger constraints allow. The
            // flexible view gets no such pull.
            if (view != flexible)
                arrangement.length(*view, along.length, NSLayoutRelation::lessThanOrEqual, 0, tieBreakPriority);
        }
        break;
    }
    case Distribution::fillEqually:
        // Every view is tied to the first, so a single view needs nothing here.
        for (std::size_t i = 1; i < views.size(); ++i)
            arrangement.equal(views[i], along.length, views.front(), along.length);
        break;
    case Distribution::fillProportionally: {
        CGFloat total = std::accumulate(m_usedProportions.begin(), m_usedProportions.end(), 0.0);
        auto count = static_cast<CGFloat>(views.size());
        CGFloat gaps = m_spacing * (count - 1);
        for (std::size_t i = 0; i < views.size(); ++i) {
            // Each length is share * stack - share * gaps, so lengths and gaps add up to the
            // stack. With intrinsic lengths 100 and 300, spacing 10 and a stack of 210, the shares
            // are 0.25 and 0.75 and the views get 50 and 150. If all lengths are 0, the views
            // share equally.
            CGFloat share = total > 0 ? m_usedProportions[i] / total : 1 / count;
            arrangement.add(views[i], along.length, NSLayoutRelation::equal, stack, along.length, -gaps * share,
                proportionPriority, share);
        }
        break;
    }
    // Already dealt with by the early return above.
    case Distribution::equalSpacing:
    case Distribution::equalCentering:
        break;
    }
}

void UIStackView::addGaps(const std::vector<std::shared_ptr<UIView>>& views)
{
    // A guide per gap, from edge to edge (equal spacing) or centre to centre (equal centring); the
    // guides are kept equal, and as short as the views' own lengths allow.
    const AxisAttributes& along = m_axis == Axis::horizontal ? horizontalAttributes : verticalAttributes;
    bool centring = m_distribution == Distribution::equalCentering;
    Arrangement arrangement(m_arrangement);
    for (std::size_t i = 1; i < views.size(); ++i) {
        // There is one guide fewer than there are views. For lengths 50, 60 and 70 in a stack of
        // 300, equal spacing gives two gaps of 60; equal centring puts the centres at 25, 145 and
        // 265, leaving gaps of 65 and 55.
        auto guide = UILayoutGuide::create(*this, "UISV-distributing");
        arrangement.equal(guide, along.start, views[i - 1], centring ? along.center : along.end);
        arrangement.equal(guide, along.end, views[i], centring ? along.center : along.start);
        // Here the spacing is a minimum between neighbouring edges, not the exact distance.
        arrangement.add(views[i], along.start, NSLayoutRelation::greaterThanOrEqual, views[i - 1], along.end,
            m_spacing);
        // The first guide sets the length the later ones must match.
        if (!m_gapGuides.empty())
            arrangement.equal(guide, along.length, m_gapGuides.front(), along.length);
        arrangement.length(guide, along.length, NSLayoutRelation::equal, 0, tieBreakPriority);
        // The guides are kept for as long as the constraints that refer to them, until the next
        // updateConstraints.
        m_gapGuides.push_back(std::move(guide));
    }
}

void UIStackView::addAcrossAxis(const std::vector<std::shared_ptr<UIView>>& views)
{
    const AxisAttributes& across = m_axis == Axis::horizontal ? verticalAttributes : horizontalAttributes;
    Arrangement arrangement(m_arrangement);
    NSLayoutItem stack = NSLayoutItem::of(*this);
    // Fill fixes both edges to the stack. The other alignments fix one line, leave the thickness
    // to the view and only keep it from reaching outside the stack.
    for (const auto& view : views) {
        switch (m_alignment) {
        case Alignment::fill:
            arrangement.equal(view, across.start, stack, across.start);
            arrangement.equal(view, across.end, stack, across.end);
            break;
        case Alignment::leading:
        // Aligns the same edges as leading, just as lastBaseline below shares the edges of
        // trailing.
        case Alignment::firstBaseline:
            arrangement.equal(view, across.start, stack, across.start);
            arrangement.add(view, across.end, NSLayoutRelation::lessThanOrEqual, stack, across.end);
            break;
        case Alignment::center:
            arrangement.equal(view, across.center, stack, across.center);
            // One edge is enough: the view is centred, so if its start stays inside, its end does
            // too.
            arrangement.add(view, across.start, NSLayoutRelation::greaterThanOrEqual, stack, across.start);
            break;
        case Alignment::trailing:
        case Alignment::lastBaseline:
            arrangement.equal(view, across.end, stack, across.end);
            arrangement.add(view, across.start, NSLayoutRelation::greaterThanOrEqual, stack, across.start);
            break;
        }
    }
    // Left to itself, the stack is as thick as its thickest view.
    if (m_alignment != Alignment::fill)
        arrangement.length(stack, across.length, NSLayoutRelation::equal, 0, tieBreakPriority);
}

} // namespace UIKit
