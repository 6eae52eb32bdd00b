/*
 * Solves the layout of a view tree and writes the answer back as bounds and centres. A pass first
 * lets views update their constraints, then collects the active ones, turns them into linear
 * expressions over each item's minX, minY, width and height, and brings the solver into line with
 * them. Records kept between passes let it change only what differs. Given frames, safe areas and
 * content sizes enter the solver as further constraints. A global input counter decides whether a
 * pass is needed, and a global flag keeps passes from nesting.
 */
#include "platform/uikit/AutoLayout/LayoutEngine.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/AutoLayout/ViewLayoutState.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace UIKit {

namespace {

// Bumped whenever a view leaves its superview, the one change that can alter the path between a
// constraint's items; engines then re-derive their expressions.
uint64_t s_hierarchyGeneration = 1;
// True while some engine is inside update(). updateTree and fittingSize check it and return early,
// so layout code called from within a pass cannot start another one.
bool s_updating = false;
// Bumped by every change an engine reads (see LayoutEngine.h).
uint64_t s_inputs = 1;
// Pixels per point. Solved edges are rounded to multiples of 1 / scale, so to half points at 2.
double s_displayScale = 2;

// How far margin attributes lie inside a view's edges, in points. Guides have no such margin.
constexpr CGFloat layoutMargin = 8;

// Marks a pass as running for as long as it lives, on every way out of update(). It restores the
// earlier value instead of clearing the flag, so an inner scope would not end an outer one.
class UpdatingScope {
public:
    UpdatingScope()
        : m_previous(s_updating)
    {
        s_updating = true;
    }
    ~UpdatingScope() { s_updating = m_previous; }

private:
    bool m_previous;
};

// Demangled once per class: a screen names the unknowns of dozens of views of a few classes.
const std::string& className(const std::type_info& type)
{
    static std::unordered_map<std::type_index, std::string> names;
    auto [entry, inserted] = names.try_emplace(type);
    if (inserted) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        // If demangling fails, the raw type name is used. The buffer comes from malloc, so it must
        // be released with free, which also accepts null.
        std::string name = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        // Keeps what follows the last "::", so UIKit::UIView becomes UIView.
        if (auto colons = name.rfind("::"); colons != std::string::npos)
            name = name.substr(colons + 2);
        entry->second = std::move(name);
    }
    return entry->second;
}

std::string addressText(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

LayoutItemVariables makeVariables(std::string name)
{
    // The four variables share one owner name, so it is stored once per item.
    auto owner = std::make_shared<const std::string>(std::move(name));
    return { LayoutVariable(owner, "minX"), LayoutVariable(owner, "minY"), LayoutVariable(owner, "width"),
        LayoutVariable(owner, "height") };
}

// The alignment rectangle of a view whose frame is given: its bounds size about its centre, so a
// transform does not change it.
CGRect alignmentRect(const UIView& view)
{
    // With bounds of 100 by 40, centre (70, 50) and anchor (0.5, 0.5), the rectangle starts at (70
    // - 50, 50 - 20) = (20, 30). applyFrames does the reverse when it sets the centre.
    CGRect bounds = view.bounds();
    CGPoint center = view.center();
    CGPoint anchor = view.layer()->anchorPoint();
    return { center.x - anchor.x * bounds.width(), center.y - anchor.y * bounds.height(), bounds.width(),
        bounds.height() };
}

// The attribute a margin attribute is measured from, and how far in the margin lies.
std::pair<NSLayoutAttribute, double> withoutMargin(NSLayoutAttribute attribute, bool hasMargins)
{
    // Insets point inwards: leftMargin becomes left with +8, rightMargin becomes right with -8.
    // Without margins the start sides give 0 and the end sides -0.
    double inset = hasMargins ? layoutMargin : 0;
    switch (attribute) {
    case NSLayoutAttribute::leftMargin:
        return { NSLayoutAttribute::left, inset };
    case NSLayoutAttribute::rightMargin:
        return { NSLayoutAttribute::right, -inset };
    case NSLayoutAttribute::topMargin:
        return { NSLayoutAttribute::top, inset };
    case NSLayoutAttribute::bottomMargin:
        return { NSLayoutAttribute::bottom, -inset };
    case NSLayoutAttribute::leadingMargin:
        return { NSLayoutAttribute::leading, inset };
    case NSLayoutAttribute::trailingMargin:
        return { NSLayoutAttribute::trailing, -inset };
    default:
        return { attribute, 0 };
    }
}

} // namespace

// The view whose coordinates an item's minX and minY are measured in: the owner for a guide, the
// superview for a view. Null for a root view, and for a guide or view that is gone.
UIView* LayoutEngine::containerOf(const NSLayoutItem& item)
{
    if (item.isGuide()) {
        auto guide = item.guide();
        auto owner = guide ? guide->owningView() : nullptr;
        return owner.get();
    }
    auto view = item.view();
    return view ? view->m_superview : nullptr;
}

// The views whose space can hold the item, nearest first, up to `root`: a view's own space, then
// its container and the container's ancestors. Walked through the raw links: the tree holds them
// for the whole pass.
void LayoutEngine::spacesOf(const NSLayoutItem& item, UIView& root, std::vector<UIView*>& spaces)
{
    spaces.clear();
    UIView* first = nullptr;
    if (item.isGuide()) {
        first = containerOf(item);
    } else if (auto view = item.view()) {
        first = view.get();
    }
    for (UIView* view = first; view; view = view == &root ? nullptr : view->m_superview)
        spaces.push_back(view);
    // A walk that never met `root` started outside this tree. The list is emptied, and
    // prepareConstraint takes that as a constraint it cannot express here.
    if (spaces.empty() || spaces.back() != &root)
        spaces.clear();
}

// What the solver holds for one view or guide, with the values it was last given, so that
// updateItem can tell which of them changed.
struct LayoutEngine::ItemRecord {
    enum class Holding { none, root, frame, guide };

    NSLayoutItem item;
    LayoutItemVariables variables;
    // The last pass that used the item. removeStale drops records whose number is not the current
    // one.
    uint64_t pass { 0 };
    // Where the item's position and size come from: its own frame as tree root, its own frame
    // through the autoresizing mask, its owner's safe area, or, for none, the constraints alone.
    Holding holding { Holding::none };
    // In the order minX, minY, width, height; an entry is null while the solver does not have that
    // pin. The two arrays below use the same indices.
    std::array<std::shared_ptr<LayoutSolverConstraint>, 4> pins;
    std::array<double, 4> pinValues {};
    std::array<float, 4> pinPriorities {};
    // Hugging and compression resistance: width <=, width >=, height <=, height >=.
    std::array<std::shared_ptr<LayoutSolverConstraint>, 4> intrinsic;
    std::array<double, 2> intrinsicSize { UIView::noIntrinsicMetric, UIView::noIntrinsicMetric };
    std::array<float, 4> intrinsicPriorities {};
};

// The solver's side of one active layout constraint. The expression is kept apart from the
// constant, so that a new constant can be applied without walking the view tree again.
struct LayoutEngine::ConstraintRecord {
    std::shared_ptr<NSLayoutConstraint> constraint;
    std::shared_ptr<LayoutSolverConstraint> solverConstraint;
    // first − multiplier × second, without the constant.
    LayoutExpression expression;
    // Every item whose variables the expression uses, including the views between an item and the
    // common space. They are marked as used in each pass, or their pins would be removed.
    std::vector<NSLayoutItem> items;
    uint64_t pass { 0 };
    // The hierarchy generation the expression was derived under; 0 means it has not been derived
    // yet.
    uint64_t generation { 0 };
    bool valid { false };
    // The constant and priority last accepted by the solver. syncConstraint compares them with the
    // layout constraint to find changes.
    double constant { 0 };
    float priority { 0 };
    // The constant and priority a refused constraint was last refused with.
    bool refused { false };
    double refusedConstant { 0 };
    float refusedPriority { 0 };
};

LayoutEngine::LayoutEngine() = default;

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::setDisplayScale(double scale)
{
    // Zero, negative, infinite and NaN scales are ignored, because applyFrames divides by this
    // value.
    if (scale > 0 && std::isfinite(scale))
        s_displayScale = scale;
}

double LayoutEngine::displayScale()
{
    return s_displayScale;
}

// Variables are made on first request and stored with the view, not the engine, so a temporary
// engine and the tree's own one speak of the same unknowns. The name is fixed at that moment: an
// accessibility identifier set later does not change it.
const LayoutItemVariables& LayoutEngine::variables(UIView& view)
{
    auto& state = view.layoutState();
    if (!state.variables) {
        std::string name = className(typeid(view)) + ":"
            + (view.accessibilityIdentifier.empty() ? addressText(&view)
                                                    : "'" + view.accessibilityIdentifier + "'");
        state.variables = makeVariables(std::move(name));
    }
    return *state.variables;
}

const LayoutItemVariables& LayoutEngine::variables(UILayoutGuide& guide)
{
    if (!guide.m_variables) {
        auto owner = guide.owningView();
        std::string name = "UILayoutGuide:" + guide.identifier() + ":"
            + (owner ? className(typeid(*owner)) + ":" + addressText(owner.get()) : addressText(&guide));
        guide.m_variables = makeVariables(std::move(name));
    }
    return *guide.m_variables;
}

// Brings the whole tree containing `view` up to date, whichever view is passed, using the engine
// stored at its root. True means at least one view was given a new frame; false means nothing
// moved, nothing had changed, or a pass is already running.
bool LayoutEngine::updateTree(UIView& view)
{
    if (s_updating)
        return false;
    UIView* root = &view;
    while (root->m_superview)
        root = root->m_superview;
    // Holds the root for the length of the pass, since views' own code runs inside it.
    auto keep = root->weak_from_this().lock();
    auto& state = root->layoutState();
    if (!state.engine)
        state.engine = std::make_unique<LayoutEngine>();
    return state.engine->update(*root, {}, true);
}

void LayoutEngine::updateConstraintsIfNeeded(UIView& view)
{
    // Works on a copy, as updateConstraints may add or remove subviews. Subviews come first, so a
    // view's own update sees theirs done.
    auto subviews = view.m_subviews;
    for (auto& subview : subviews)
        updateConstraintsIfNeeded(*subview);
    auto& state = view.layoutState();
    if (state.needsUpdateConstraints) {
        // Cleared before the call, so that a request made during updateConstraints stays set for
        // the next pass.
        state.needsUpdateConstraints = false;
        view.updateConstraints();
        if (auto* controller = view.viewDelegate())
            controller->rootViewDidUpdateConstraints();
    }
}

// Measures the size the constraints give `view` when it is taken as a root, without setting any
// frame. A temporary engine pins width and height to the target at the given priorities, so
// stronger constraints can override it: a target width of 0 at 50 gives way to content that
// resists at 750. During a running pass it returns the current bounds size instead.
CGSize LayoutEngine::fittingSize(
    UIView& view, CGSize target, float horizontalPriority, float verticalPriority)
{
    if (s_updating)
        return view.bounds().size;
    auto keep = view.weak_from_this().lock();
    LayoutEngine engine;
    RootSizing sizing;
    sizing.fitting = true;
    sizing.target = target;
    sizing.priorities[0] = horizontalPriority;
    sizing.priorities[1] = verticalPriority;
    engine.update(view, sizing, false);
    // The values were written by updateVariables at the end of the pass. Negative solutions are
    // reported as 0.
    auto& vars = variables(view);
    return { std::max(0.0, vars.width.value()), std::max(0.0, vars.height.value()) };
}

// Only counts; the work waits for the next update, so many changes in a row cost one pass.
void LayoutEngine::inputsDidChange()
{
    ++s_inputs;
}

// Tells the engines that a frame they treat as given has changed. A view without a superview
// counts, since a root is pinned to its own rectangle.
void LayoutEngine::geometryDidChange(UIView& view)
{
    // A constrained view's frame is the engine's answer, not a question, unless its safe area
    // (which depends on where it is) is in use.
    if (view.translatesAutoresizingMaskIntoConstraints || !view.m_superview
        || (view.m_layoutState && view.m_layoutState->safeAreaLayoutGuide))
        ++s_inputs;
}

// Has to run while the superview link is still in place, because the climb below starts from it.
// Forgetting the applied frame makes the next pass that lays the view out set its frame again,
// even if the numbers are the same.
void LayoutEngine::viewWillLeaveSuperview(UIView& view)
{
    ++s_inputs;
    ++s_hierarchyGeneration;
    view.layoutState().appliedFrame.reset();
    auto inLeavingTree = [&](const NSLayoutItem& item) {
        auto host = item.hostView();
        return host && host->isDescendant(&view);
    };
    // Constraints installed above the leaving view that name it or anything inside it go with it.
    for (UIView* ancestor = view.m_superview; ancestor; ancestor = ancestor->m_superview) {
        if (!ancestor->m_layoutState)
            continue;
        // A copy, so that deactivating a constraint may change the stored list during the loop.
        auto installed = ancestor->m_layoutState->constraints;
        for (auto& constraint : installed) {
            if (inLeavingTree(constraint->firstItem()) || inLeavingTree(constraint->secondItem()))
                constraint->setActive(false);
        }
    }
}

void LayoutEngine::intrinsicContentSizeDidChange(UIView& view)
{
    ++s_inputs;
    // The new size is asked for in the next pass, by updateItem, not here. Only the direct
    // superview is invalidated with it.
    view.layoutState().intrinsicSizeValid = false;
    // A control's size often follows a subview's (a button's title label).
    if (view.m_superview)
        view.m_superview->layoutState().intrinsicSizeValid = false;
}

// Runs one pass in a fixed order: update constraints, collect, derive expressions, drop stale
// holds, then set item holds and constraint constants. Measuring passes skip the input check and
// stop once the variables have values; the others go on to set frames and return whether any
// changed.
bool LayoutEngine::update(UIView& root, const RootSizing& sizing, bool shouldApplyFrames)
{
    // Views needing updateConstraints came with a change too (added, or asked for it).
    if (shouldApplyFrames && m_solvedInputs == s_inputs)
        return false;
    UpdatingScope scope;
    // Comes before the input counter is read, so that changes made by updateConstraints belong to
    // this pass and do not call for another.
    updateConstraintsIfNeeded(root);
    // Changes made while frames are set below (autoresizing) bring another pass.
    m_solvedInputs = s_inputs;
    ++m_pass;
    collect(root);

    bool regenerate = m_generation != s_hierarchyGeneration;
    m_generation = s_hierarchyGeneration;
    m_usedItems.clear();
    m_activeRecords.clear();
    for (auto& constraint : m_active) {
        auto& slot = m_constraints[constraint.get()];
        if (!slot) {
            slot = std::make_unique<ConstraintRecord>();
            slot->constraint = constraint;
        }
        auto& record = *slot;
        m_activeRecords.push_back(&record);
        record.pass = m_pass;
        // A constraint that could not be expressed is tried again in every pass, since its items
        // may have joined the tree. A valid one is derived again only after some view has left its
        // superview.
        if (!record.valid || regenerate || record.generation == 0) {
            prepareConstraint(record, root);
        } else {
            for (auto& item : record.items)
                useItem(item);
        }
    }

    // Old holds go before new values come in, so that a removed constraint cannot make the solver
    // refuse a current one.
    removeStale();
    m_movedPins.clear();
    for (std::size_t index = 0; index < m_usedItems.size(); ++index)
        updateItem(*m_usedItems[index], root, sizing);

    // Existing constraints first, so a constant that makes room is in place before new ones come.
    for (auto* record : m_activeRecords) {
        if (record->solverConstraint)
            syncConstraint(*record);
    }
    // A given frame and a constant that change together (a row and what fills it) cannot move one
    // at a time: those that could not were taken out above and come back now, the given frames
    // first, so a real conflict is still the constraint's to lose.
    for (auto* item : m_movedPins)
        updateItem(*item, root, sizing);
    // Adds what is not in the solver: new constraints, those taken out above because their
    // constant could not move, and those refused earlier.
    for (auto* record : m_activeRecords) {
        if (!record->solverConstraint)
            syncConstraint(*record);
    }

    if (!shouldApplyFrames) {
        m_solver.updateVariables();
        return false;
    }
    return applyFrames(root);
}

// Lists the views and their installed constraints, each parent before its subviews. A stack
// replaces recursion, and pushing the subviews in reverse makes them come out in their own order.
void LayoutEngine::collect(UIView& root)
{
    m_views.clear();
    m_active.clear();
    std::vector<UIView*> stack { &root };
    while (!stack.empty()) {
        UIView* view = stack.back();
        stack.pop_back();
        m_views.push_back(view);
        if (auto& state = view->m_layoutState) {
            // An engine below the root is left over from when that view was a root itself.
            if (view != &root && state->engine)
                state->engine.reset();
            for (auto& constraint : state->constraints)
                m_active.push_back(constraint);
        }
        for (auto subview = view->m_subviews.rbegin(); subview != view->m_subviews.rend(); ++subview)
            stack.push_back(subview->get());
    }
}

// Derives the expression for first − multiplier × second in the coordinates of the nearest view
// that holds both items. Returns false, and takes the constraint out of the solver, when an item
// lies outside the tree or the two share no space. The constraint's own constant is left to
// syncConstraint.
bool LayoutEngine::prepareConstraint(ConstraintRecord& record, UIView& root)
{
    const auto& constraint = *record.constraint;
    record.generation = m_generation;
    std::vector<NSLayoutItem> items;
    auto invalidate = [&] {
        if (record.solverConstraint) {
            m_solver.removeConstraint(record.solverConstraint);
            record.solverConstraint = nullptr;
        }
        record.valid = false;
        record.items.clear();
        return false;
    };

    const NSLayoutItem& first = constraint.firstItem();
    const NSLayoutItem& second = constraint.secondItem();
    // Kept between calls to reuse their storage; spacesOf clears each one before filling it.
    static thread_local std::vector<UIView*> firstSpaces;
    static thread_local std::vector<UIView*> secondSpaces;
    spacesOf(first, root, firstSpaces);
    if (firstSpaces.empty())
        return invalidate();
    UIView* space = nullptr;
    if (!second.isNull()) {
        spacesOf(second, root, secondSpaces);
        // Both lists run from the nearest view outwards, so the first match is the innermost
        // shared space. For a child tied to its parent it is the parent itself.
        for (UIView* candidate : firstSpaces) {
            if (std::find(secondSpaces.begin(), secondSpaces.end(), candidate) != secondSpaces.end()) {
                space = candidate;
                break;
            }
        }
        if (!space)
            return invalidate();
    }

    // An item's attribute goes into `expression` as terms: its origin (its own and those of the views
    // between it and the space) and its size, or half of it for a centre; the margin comes back as the
    // constant. The second item's terms are scaled by the multiplier and negated, number for number
    // as first − multiplier × second always computed them.
    LayoutExpression expression;
    expression.terms.reserve(8);
    items.reserve(4);
    auto append = [&](const NSLayoutItem& item, NSLayoutAttribute attribute, std::optional<double> multiplier) {
        auto [plain, shift] = withoutMargin(attribute, !item.isGuide());
        const LayoutItemVariables* vars = nullptr;
        bool ownSpace = false;
        if (item.isGuide()) {
            vars = &variables(*item.guide());
        } else {
            auto view = item.view();
            vars = &variables(*view);
            // A view seen from inside its own space starts at 0, so its origin is left out: a
            // parent's right edge is just its width to its children.
            ownSpace = view.get() == space;
        }
        items.push_back(item);
        bool horizontal = isHorizontalAttribute(plain);
        const LayoutVariable& size = horizontal ? vars->width : vars->height;
        auto add = [&](const LayoutVariable& variable, double coefficient) {
            expression.terms.push_back(
                LayoutTerm { variable, multiplier ? coefficient * *multiplier * -1.0 : coefficient });
        };
        // A size does not depend on the space it is measured in, so no origins are added.
        if (isDimensionAttribute(plain)) {
            add(size, 1.0);
            return 0.0;
        }
        if (!ownSpace) {
            add(horizontal ? vars->minX : vars->minY, 1.0);
            // Adds the origins of the views in between. For a label in a card in the root, with
            // the root as space, left is label.minX + card.minX.
            for (UIView* between = containerOf(item); between && between != space;
                 between = between->m_superview) {
                auto& betweenVars = variables(*between);
                add(horizontal ? betweenVars.minX : betweenVars.minY, 1.0);
                items.push_back(NSLayoutItem::of(*between));
            }
        }
        switch (plain) {
        case NSLayoutAttribute::right:
        case NSLayoutAttribute::trailing:
        case NSLayoutAttribute::bottom:
            add(size, 1.0);
            break;
        case NSLayoutAttribute::centerX:
        case NSLayoutAttribute::centerY:
            add(size, 0.5);
            break;
        default:
            break;
        }
        // A guide's end margin of none (−0) counts as 0, as adding the terms' constants always made it.
        return shift + 0.0;
    };

    // For a left tied to the superview's leftMargin with multiplier 1, the constant is 0 + 8 × 1 ×
    // -1 = -8, so the expression is minX - 8 and a constraint constant of 0 gives minX = 8.
    expression.constant = append(first, constraint.firstAttribute(), std::nullopt);
    if (!second.isNull())
        expression.constant += append(second, constraint.secondAttribute(), constraint.multiplier())
            * constraint.multiplier() * -1.0;
    expression = expression.simplified();

    // A hierarchy change elsewhere usually leaves the expression as it was. The solver's
    // constraint then stays in place; otherwise it is removed and syncConstraint adds it anew.
    bool same = record.valid && record.expression.constant == expression.constant
        && record.expression.terms.size() == expression.terms.size()
        && std::equal(expression.terms.begin(), expression.terms.end(), record.expression.terms.begin(),
            [](const LayoutTerm& a, const LayoutTerm& b) {
                return a.variable == b.variable && a.coefficient == b.coefficient;
            });
    if (!same && record.solverConstraint) {
        m_solver.removeConstraint(record.solverConstraint);
        record.solverConstraint = nullptr;
    }
    // A changed expression is a new case, so a refusal of it is reported even if the old one was
    // already.
    if (!same)
        record.refused = false;
    record.expression = std::move(expression);
    record.items = std::move(items);
    record.valid = true;
    for (auto& item : record.items)
        useItem(item);
    return true;
}

// Finds or makes the record of an item and marks it as used in this pass, once. An item left
// unmarked loses its record in removeStale.
LayoutEngine::ItemRecord& LayoutEngine::useItem(const NSLayoutItem& item)
{
    auto& slot = m_items[item.identity()];
    if (slot && !(slot->item.isAlive() && slot->item == item)) {
        // The address was reused by a new object; forget the old one's holds.
        for (auto& pin : slot->pins) {
            if (pin)
                m_solver.removeConstraint(pin);
        }
        for (auto& hold : slot->intrinsic) {
            if (hold)
                m_solver.removeConstraint(hold);
        }
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<ItemRecord>();
        slot->item = item;
        if (item.isGuide()) {
            slot->variables = variables(*item.guide());
        } else {
            slot->variables = variables(*item.view());
        }
    }
    if (slot->pass != m_pass) {
        slot->pass = m_pass;
        m_usedItems.push_back(slot.get());
        // A guide is placed inside its owner, so the owner's variables need their holds too, even
        // if no constraint names it.
        if (item.isGuide()) {
            if (auto owner = containerOf(item))
                useItem(NSLayoutItem::of(*owner));
        }
    }
    return *slot;
}

// Brings an item's holds in line with its current frame, safe area or content size. It may run
// twice in a pass: the second time puts back pins that could not move before the constraints did.
void LayoutEngine::updateItem(ItemRecord& record, UIView& root, const RootSizing& sizing)
{
    using Holding = ItemRecord::Holding;
    const auto& vars = record.variables;
    auto guide = record.item.isGuide() ? record.item.guide() : nullptr;
    auto view = record.item.isGuide() ? nullptr : record.item.view();
    if (!guide && !view)
        return;

    Holding holding = Holding::none;
    if (guide)
        holding = guide->followsSafeArea() ? Holding::guide : Holding::none;
    else if (view.get() == &root)
        holding = Holding::root;
    else if (view->translatesAutoresizingMaskIntoConstraints)
        holding = Holding::frame;

    // Pins from another source no longer apply, for instance when a view stops translating its
    // autoresizing mask and its constraints take over.
    if (holding != record.holding) {
        for (auto& pin : record.pins) {
            if (pin)
                m_solver.removeConstraint(pin);
            pin = nullptr;
        }
        record.holding = holding;
    }

    // Each hold: variable == value (+ the owner's size for a guide's size), at a priority.
    auto hold = [&](int index, const LayoutVariable& variable, double value, float priority,
                    std::optional<LayoutVariable> ownerSize) {
        auto& pin = record.pins[static_cast<std::size_t>(index)];
        if (pin && record.pinPriorities[index] == priority) {
            if (record.pinValues[index] == value)
                return;
            // The solver holds variable - value, hence the minus sign: a height going from 44 to
            // 60 sets the constant to -60. A result that tests false means it was accepted.
            if (!m_solver.setConstant(pin, -value)) {
                record.pinValues[index] = value;
                return;
            }
            // Put back once the constraints have moved too.
            m_solver.removeConstraint(pin);
            pin = nullptr;
            if (std::find(m_movedPins.begin(), m_movedPins.end(), &record) == m_movedPins.end())
                m_movedPins.push_back(&record);
            return;
        }
        if (pin)
            m_solver.removeConstraint(pin);
        LayoutExpression rhs(value);
        // A guide's size follows its owner's: with horizontal insets of 20 in total, width ==
        // owner width - 20, so 300 for an owner 320 wide.
        if (ownerSize)
            rhs += LayoutExpression(*ownerSize);
        pin = LayoutSolverConstraint::create(
            LayoutExpression(variable), LayoutRelation::equal, rhs, priority);
        record.pinValues[index] = value;
        record.pinPriorities[index] = priority;
        // A refused pin is left null, so a later call builds it again instead of changing it.
        if (auto error = m_solver.addConstraint(pin)) {
            report(*error);
            pin = nullptr;
        }
    };

    switch (holding) {
    case Holding::guide: {
        auto owner = guide->owningView();
        if (!owner)
            return;
        UIEdgeInsets insets = owner->safeAreaInsets();
        auto& ownerVars = variables(*owner);
        hold(0, vars.minX, insets.left, UILayoutPriority::required, std::nullopt);
        hold(1, vars.minY, insets.top, UILayoutPriority::required, std::nullopt);
        hold(2, vars.width, -insets.horizontal(), UILayoutPriority::required, ownerVars.width);
        hold(3, vars.height, -insets.vertical(), UILayoutPriority::required, ownerVars.height);
        break;
    }
    case Holding::root:
    case Holding::frame: {
        CGRect rect = alignmentRect(*view);
        hold(0, vars.minX, rect.minX(), UILayoutPriority::required, std::nullopt);
        hold(1, vars.minY, rect.minY(), UILayoutPriority::required, std::nullopt);
        // When measuring, only the size is negotiable; the position stays required. The priorities
        // are kept between 1 and 1000.
        if (holding == Holding::root && sizing.fitting) {
            hold(2, vars.width, sizing.target.width, std::clamp(sizing.priorities[0], 1.0f, 1000.0f),
                std::nullopt);
            hold(3, vars.height, sizing.target.height, std::clamp(sizing.priorities[1], 1.0f, 1000.0f),
                std::nullopt);
        } else {
            hold(2, vars.width, rect.width(), UILayoutPriority::required, std::nullopt);
            hold(3, vars.height, rect.height(), UILayoutPriority::required, std::nullopt);
        }
        break;
    }
    case Holding::none:
        break;
    }

    // Intrinsic content size, for views that constraints lay out.
    bool sizedByContent = view && (holding == Holding::none || (holding == Holding::root && sizing.fitting));
    std::array<double, 2> size { UIView::noIntrinsicMetric, UIView::noIntrinsicMetric };
    std::array<float, 4> priorities {};
    if (sizedByContent) {
        auto& state = view->layoutState();
        // The size is cached with the view until intrinsicContentSizeDidChange marks it invalid.
        if (!state.intrinsicSizeValid) {
            state.intrinsicSize = view->intrinsicContentSize();
            state.intrinsicSizeValid = true;
        }
        size = { state.intrinsicSize.width, state.intrinsicSize.height };
        priorities = { state.contentHugging[0], state.compressionResistance[0], state.contentHugging[1],
            state.compressionResistance[1] };
    }
    for (int axis = 0; axis < 2; ++axis) {
        auto& hug = record.intrinsic[static_cast<std::size_t>(axis * 2)];
        auto& resist = record.intrinsic[static_cast<std::size_t>(axis * 2 + 1)];
        // A negative size means that the view has no content size on this axis; 0 is a real size.
        bool wanted = size[axis] >= 0;
        bool same = record.intrinsicSize[axis] == size[axis]
            && record.intrinsicPriorities[axis * 2] == priorities[axis * 2]
            && record.intrinsicPriorities[axis * 2 + 1] == priorities[axis * 2 + 1];
        // Nothing to do if the values match and a hold is in place or none is wanted. If both
        // holds were refused earlier, they are tried again.
        if (same && (bool(hug) || bool(resist) || !wanted))
            continue;
        for (auto* existing : { &hug, &resist }) {
            if (*existing)
                m_solver.removeConstraint(*existing);
            *existing = nullptr;
        }
        record.intrinsicSize[axis] = size[axis];
        record.intrinsicPriorities[axis * 2] = priorities[axis * 2];
        record.intrinsicPriorities[axis * 2 + 1] = priorities[axis * 2 + 1];
        if (!wanted)
            continue;
        const LayoutVariable& dimension = axis == 0 ? vars.width : vars.height;
        // A label 80 wide gets width <= 80 at its hugging priority and width >= 80 at its
        // resistance. As two separate holds, it can be easier to stretch than to squeeze, or the
        // reverse.
        hug = LayoutSolverConstraint::create(LayoutExpression(dimension), LayoutRelation::lessThanOrEqual,
            LayoutExpression(size[axis]), std::clamp(priorities[axis * 2], 1.0f, 1000.0f));
        resist
            = LayoutSolverConstraint::create(LayoutExpression(dimension), LayoutRelation::greaterThanOrEqual,
                LayoutExpression(size[axis]), std::clamp(priorities[axis * 2 + 1], 1.0f, 1000.0f));
        for (auto* added : { &hug, &resist }) {
            if (auto error = m_solver.addConstraint(*added)) {
                report(*error);
                *added = nullptr;
            }
        }
    }
}

// Makes the solver's copy match the constraint's current constant and priority. A new constant is
// changed in place where possible; a new priority needs the constraint removed and added again,
// which happens in the same call.
void LayoutEngine::syncConstraint(ConstraintRecord& record)
{
    if (!record.valid)
        return;
    const auto& constraint = *record.constraint;
    if (record.solverConstraint) {
        if (constraint.priority() != record.priority) {
            m_solver.removeConstraint(record.solverConstraint);
            record.solverConstraint = nullptr;
        } else {
            if (constraint.constant() == record.constant)
                return;
            // The expression's own constant is part of the sum: with minX - 8 and a new constant
            // of 16, the solver gets -8 - 16 = -24, so minX becomes 24.
            if (!m_solver.setConstant(
                    record.solverConstraint, record.expression.constant - constraint.constant())) {
                record.constant = constraint.constant();
                return;
            }
            // Not applied, so not recorded: it is added again below with its new constant.
            m_solver.removeConstraint(record.solverConstraint);
            record.solverConstraint = nullptr;
            // Left out for now: update() adds it back in its second loop, after the other
            // constants and the given frames have moved.
            return;
        }
    }
    LayoutRelation relation = constraint.relation() == NSLayoutRelation::equal ? LayoutRelation::equal
        : constraint.relation() == NSLayoutRelation::lessThanOrEqual ? LayoutRelation::lessThanOrEqual
                                                                     : LayoutRelation::greaterThanOrEqual;
    auto solverConstraint = LayoutSolverConstraint::create(
        record.expression, relation, LayoutExpression(constraint.constant()), constraint.priority());
    if (auto error = m_solver.addConstraint(solverConstraint)) {
        // Tried again at every pass, as the conflict may be gone (the row it fills grew); told once.
        bool told = record.refused && record.refusedConstant == constraint.constant()
            && record.refusedPriority == constraint.priority();
        if (!told)
            report(*error);
        record.refused = true;
        record.refusedConstant = constraint.constant();
        record.refusedPriority = constraint.priority();
        return;
    }
    record.refused = false;
    record.solverConstraint = std::move(solverConstraint);
    record.constant = constraint.constant();
    record.priority = constraint.priority();
}

// Drops the records that this pass did not mark, and takes their holds out of the solver first,
// since those would otherwise go on shaping the result with no record left to remove them.
void LayoutEngine::removeStale()
{
    for (auto entry = m_constraints.begin(); entry != m_constraints.end();) {
        auto& record = *entry->second;
        if (record.pass == m_pass) {
            ++entry;
            continue;
        }
        if (record.solverConstraint)
            m_solver.removeConstraint(record.solverConstraint);
        entry = m_constraints.erase(entry);
    }
    for (auto entry = m_items.begin(); entry != m_items.end();) {
        auto& record = *entry->second;
        if (record.pass == m_pass) {
            ++entry;
            continue;
        }
        for (auto& pin : record.pins) {
            if (pin)
                m_solver.removeConstraint(pin);
        }
        for (auto& hold : record.intrinsic) {
            if (hold)
                m_solver.removeConstraint(hold);
        }
        // If constraints lay the view out again later, its frame is then set afresh and not
        // skipped as already applied.
        if (auto view = record.item.view())
            view->layoutState().appliedFrame.reset();
        entry = m_items.erase(entry);
    }
}

// Copies the solved values to the views that constraints lay out; the root and views with
// translated autoresizing masks keep the frames they were given. Returns true if any view's result
// differs from the one last applied.
bool LayoutEngine::applyFrames(UIView& root)
{
    m_solver.updateVariables();
    double scale = s_displayScale;
    auto round = [scale](double value) { return std::round(value * scale) / scale; };
    bool changed = false;
    for (UIView* view : m_views) {
        if (view == &root || view->translatesAutoresizingMaskIntoConstraints || !view->m_layoutState)
            continue;
        auto found = m_items.find(view);
        if (found == m_items.end() || found->second->item.isGuide())
            continue;
        const auto& vars = found->second->variables;
        // Edges are rounded, not sizes, so neighbours that share an edge still meet. At scale 2,
        // minX 10.3 and width 20.3 give edges 10.5 and 30.5, so a width of 20.
        double x0 = round(vars.minX.value());
        double y0 = round(vars.minY.value());
        double x1 = round(vars.minX.value() + vars.width.value());
        double y1 = round(vars.minY.value() + vars.height.value());
        CGRect rect { x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0) };
        auto& applied = view->m_layoutState->appliedFrame;
        // Compared with the last result applied, not with the view's present frame, so a frame
        // changed by other code stays until the solver's answer changes.
        if (applied && *applied == rect)
            continue;
        applied = rect;
        changed = true;
        // Keeps the view alive through the setters below, which may run other code.
        auto keep = view->weak_from_this().lock();
        CGRect bounds = view->bounds();
        if (bounds.size != rect.size) {
            // Only the size is replaced; the bounds origin, which a scrolled view uses for its
            // offset, is kept.
            bounds.size = rect.size;
            view->setBounds(bounds);
        }
        CGPoint anchor = view->layer()->anchorPoint();
        // The centre is where the anchor point falls in the rectangle: x 20, width 100 and anchor
        // 0.5 give 70. Setting bounds and centre, not the frame, leaves a transform out of it.
        CGPoint center { rect.minX() + anchor.x * rect.width(), rect.minY() + anchor.y * rect.height() };
        if (view->center() != center)
            view->setCenter(center);
    }
    return changed;
}

// Conflicts are printed and layout goes on without the refused constraint.
void LayoutEngine::report(const Foundation::Error& error)
{
    Foundation::print(error.localizedDescription);
}

} // namespace UIKit
