#pragma once

// One tag of a tag-input field: its text on a rounded chip and a small button that removes it.
// The field places chips and colours them; a chip only measures and reports.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UILabel.h"

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class TagChipView : public UIView {
public:
    static std::shared_ptr<TagChipView> create(std::string text);

    const std::string& text() const { return m_text; }

    // Padding between the chip's edge and its text (and its remove button).
    UIEdgeInsets margins { 2, 6, 2, 6 };
    void setFont(std::shared_ptr<UIFont>);
    // Chip colour and text colour; the field passes its normal or its selected pair.
    void setColors(std::shared_ptr<UIColor> chip, std::shared_ptr<UIColor> text);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    const std::shared_ptr<UIButton>& removeButton() const { return m_removeButton; }

    // The chip's size on one line, at most `maximumWidth` wide (a long tag is cut short).
    CGSize sizeThatFits(CGSize maximum) const override;
    void layoutSubviews() override;

    std::function<void(TagChipView&)> onRemove;
    std::function<void(TagChipView&)> onTap;

protected:
    explicit TagChipView(std::string text);
    void touchesEnded(const UITouches&, const UIEvent*) override;

private:
    void setup();
    CGFloat removeButtonWidth() const;

    std::string m_text;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UIButton> m_removeButton;
    bool m_selected { false };
};

} // namespace UIKit
