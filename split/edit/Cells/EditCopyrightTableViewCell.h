#pragma once

// The watermark panel's corner row: a small frame with four tappable corners, the chosen one lit
// by a gradient.
#include "core/Controls/KaselGradientView.h"
#include "core/Records/EditCopyrightPosition.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UIButton.h"

namespace Kasels {

class EditCopyrightTableViewCellDelegate {
public:
    virtual ~EditCopyrightTableViewCellDelegate() = default;
    virtual void copyrightPositionSelected(EditCopyrightPosition) = 0;
};

class EditCopyrightTableViewCell : public UIKit::UITableViewCell {
public:
    // Registers the nib "EditCopyrightTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditCopyrightTableViewCell> create(
        const std::string& reuseIdentifier = "Copyright");

    // The row's height, as its nib lays it out: the 80-point frame with 12 points above and below.
    static constexpr UIKit::CGFloat rowHeight = 104;

    std::weak_ptr<EditCopyrightTableViewCellDelegate> delegate;
    std::shared_ptr<KaselGradientView> topLeftView;
    std::shared_ptr<KaselGradientView> topRightView;
    std::shared_ptr<KaselGradientView> bottomLeftView;
    std::shared_ptr<KaselGradientView> bottomRightView;

    EditCopyrightPosition position() const { return m_position; }
    // Highlights the corner, whoever sets it.
    void setPosition(EditCopyrightPosition);

    void topLeft(UIKit::UIControl&) { choose(EditCopyrightPosition::topLeft); }
    void topRight(UIKit::UIControl&) { choose(EditCopyrightPosition::topRight); }
    void bottomRight(UIKit::UIControl&) { choose(EditCopyrightPosition::bottomRight); }
    void bottomLeft(UIKit::UIControl&) { choose(EditCopyrightPosition::bottomLeft); }

    void awakeFromNib() override;

protected:
    explicit EditCopyrightTableViewCell(std::string reuseIdentifier);

private:
    void choose(EditCopyrightPosition);
    const std::shared_ptr<KaselGradientView>& cornerView(EditCopyrightPosition) const;

    EditCopyrightPosition m_position { EditCopyrightPosition::topLeft };
};

} // namespace Kasels
