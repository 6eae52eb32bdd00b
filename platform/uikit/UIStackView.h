#pragma once

// Lines its arranged subviews up along an axis with auto layout: the stack owns the constraints
// that chain them (spacing and distribution) and place them across the axis (alignment), so its own
// size comes from them when nothing outside fixes it, and a size given from outside is shared out
// among them. Hidden arranged subviews take no room. Sizes come from the arranged views' intrinsic
// sizes and their own constraints; where those leave a choice, the first view without an intrinsic
// length on the axis stretches or shrinks, else the last one.
#include "platform/uikit/UIView.h"

namespace UIKit {

class NSLayoutConstraint;
class UILayoutGuide;

class UIStackView : public UIView {
public:
    enum class Axis {
        horizontal,
        vertical,
    };
    enum class Alignment {
        fill,
        leading,
        center,
        trailing,
        // Placed as leading and trailing: labels here have one line, whose baseline follows its top.
        firstBaseline,
        lastBaseline,
        // The names the vertical-stack docs use for the same places.
        top = leading,
        bottom = trailing,
    };
    enum class Distribution {
        fill,
        fillEqually,
        fillProportionally,
        equalSpacing,
        equalCentering,
    };

    static std::shared_ptr<UIStackView> create(
        const std::vector<std::shared_ptr<UIView>>& arrangedSubviews = {});
    ~UIStackView() override;

    Axis axis() const { return m_axis; }
    void setAxis(Axis);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment);
    Distribution distribution() const { return m_distribution; }
    void setDistribution(Distribution);
    // The gap between neighbours; the smallest one for equal spacing and equal centring.
    CGFloat spacing() const { return m_spacing; }
    void setSpacing(CGFloat);

    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return m_arranged; }
    // Also adds the view as a subview, laid out by constraints from then on.
    void addArrangedSubview(const std::shared_ptr<UIView>&);
    void insertArrangedSubview(const std::shared_ptr<UIView>&, std::size_t index);
    // The view stays a subview; removing it from the stack's subviews also removes it from here.
    void removeArrangedSubview(const UIView*);

    void updateConstraints() override;
    void layoutSubviews() override;
    void willRemoveSubview(UIView*) override;

protected:
    void subviewVisibilityDidChange(UIView&) override;

private:
    explicit UIStackView();
    void arrangementDidChange();
    std::vector<std::shared_ptr<UIView>> visibleArranged() const;
    // The shares of the length that a proportional stack gives its views: their intrinsic lengths.
    std::vector<CGFloat> proportions(const std::vector<std::shared_ptr<UIView>>&) const;
    void addAlongAxis(const std::vector<std::shared_ptr<UIView>>&);
    void addAcrossAxis(const std::vector<std::shared_ptr<UIView>>&);
    void addGaps(const std::vector<std::shared_ptr<UIView>>&);

    Axis m_axis { Axis::horizontal };
    Alignment m_alignment { Alignment::fill };
    Distribution m_distribution { Distribution::fill };
    CGFloat m_spacing { 0 };
    std::vector<std::shared_ptr<UIView>> m_arranged;
    // What the stack made for the arrangement, replaced whenever the arrangement changes.
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_arrangement;
    std::vector<std::shared_ptr<UILayoutGuide>> m_gapGuides;
    std::vector<CGFloat> m_usedProportions;
};

} // namespace UIKit
