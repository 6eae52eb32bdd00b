#pragma once

// Lines its arranged subviews up along an axis, sized from their intrinsic sizes and spread by the
// distribution, placed across the axis by the alignment. Hidden arranged subviews take no room.
// Layout is by frames, in the stack's layout pass.
#include "platform/uikit/UIView.h"

namespace UIKit {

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

    Axis axis() const { return m_axis; }
    void setAxis(Axis);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment);
    Distribution distribution() const { return m_distribution; }
    void setDistribution(Distribution);
    CGFloat spacing() const { return m_spacing; }
    void setSpacing(CGFloat);

    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return m_arranged; }
    // Also adds the view as a subview.
    void addArrangedSubview(const std::shared_ptr<UIView>&);
    void insertArrangedSubview(const std::shared_ptr<UIView>&, std::size_t index);
    // The view stays a subview; removing it from the stack's subviews also removes it from here.
    void removeArrangedSubview(const UIView*);

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void layoutSubviews() override;
    void willRemoveSubview(UIView*) override;

protected:
    void subviewVisibilityDidChange(UIView&) override;

private:
    explicit UIStackView();
    std::vector<std::shared_ptr<UIView>> visibleArranged() const;
    // A view's length along (or across) the axis: its intrinsic length, else its current one.
    CGFloat length(const UIView&, bool alongAxis) const;

    Axis m_axis { Axis::horizontal };
    Alignment m_alignment { Alignment::fill };
    Distribution m_distribution { Distribution::fill };
    CGFloat m_spacing { 0 };
    std::vector<std::shared_ptr<UIView>> m_arranged;
};

} // namespace UIKit
