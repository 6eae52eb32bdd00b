/*
 * Builds a table row that picks one of four corners and keeps the picked one lit. The nib maker
 * builds the views and ties a button over each corner block to an action of the cell; awakeFromNib
 * then lights the top left. A tap goes through choose, which lights the corner by setPosition and
 * then tells the delegate, while a direct call of setPosition changes the lights without telling
 * it.
 */
#include "split/edit/Cells/EditCopyrightTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"

namespace Kasels {

using namespace UIKit;

namespace {

// A picture-shaped frame 120 by 80 points in the middle of the row; a 36 by 24 corner block in each
// of its corners, with a clear button over it.
std::vector<std::shared_ptr<UIView>> makeNib()
{
    auto cell = EditCopyrightTableViewCell::create();
    auto frame = UIView::create();
    frame->setBackgroundColor(UIColor::create(0.122, 0.122, 0.122, 1));
    frame->layer()->setCornerRadius(6);
    frame->setClipsToBounds(true);
    cell->contentView()->addSubview(frame);
    // The height of 80 with 12 points above and below gives the 104 of rowHeight, so these numbers
    // and that constant must change together.
    frame->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.top().bottom().equalToSuperview().inset(12);
        rule.size().equalTo(CGSize { 120, 80 });
    });
    using Action = void (EditCopyrightTableViewCell::*)(UIControl&);
    struct Corner {
        std::shared_ptr<KaselGradientView> EditCopyrightTableViewCell::*view;
        Action action;
        bool top;
        bool left;
        const char* name;
    };
    const Corner corners[] = {
        { &EditCopyrightTableViewCell::topLeftView, &EditCopyrightTableViewCell::topLeft, true, true, "topLeft" },
        { &EditCopyrightTableViewCell::topRightView, &EditCopyrightTableViewCell::topRight, true, false, "topRight" },
        { &EditCopyrightTableViewCell::bottomRightView, &EditCopyrightTableViewCell::bottomRight, false, false,
            "bottomRight" },
        { &EditCopyrightTableViewCell::bottomLeftView, &EditCopyrightTableViewCell::bottomLeft, false, true,
            "bottomLeft" },
    };
    // With the 6-point inset the blocks span 6 to 42 and 78 to 114 across the frame's 120 points,
    // and 6 to 30 and 50 to 74 down its 80, so no two overlap.
    for (auto& corner : corners) {
        auto view = KaselGradientView::createFromNib({});
        view->setBackgroundColor(UIColor::create(0.3, 1));
        view->layer()->setCornerRadius(3);
        auto button = UIButton::create();
        button->accessibilityIdentifier = corner.name;
        frame->addSubview(view);
        // Added after its block, the button lies over it and gets the touch.
        frame->addSubview(button);
        view->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.size().equalTo(CGSize { 36, 24 });
            (corner.top ? rule.top() : rule.bottom()).equalToSuperview().inset(6);
            (corner.left ? rule.left() : rule.right()).equalToSuperview().inset(6);
        });
        button->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalTo(view); });
        button->addTarget(cell, corner.action, UIControl::Event::touchUpInside);
        (*cell).*corner.view = view;
    }
    return { cell };
}

} // namespace

void EditCopyrightTableViewCell::registerNib() { UINib::registerNib("EditCopyrightTableViewCell", makeNib); }

std::shared_ptr<EditCopyrightTableViewCell> EditCopyrightTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditCopyrightTableViewCell>(new EditCopyrightTableViewCell(reuseIdentifier));
}

EditCopyrightTableViewCell::EditCopyrightTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{
}

void EditCopyrightTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
    setPosition(EditCopyrightPosition::topLeft);
}

// The bottom left breaks out to the final return, so every path gives a reference to a member,
// which may hold null.
const std::shared_ptr<KaselGradientView>& EditCopyrightTableViewCell::cornerView(EditCopyrightPosition corner) const
{
    switch (corner) {
    case EditCopyrightPosition::topLeft:
        return topLeftView;
    case EditCopyrightPosition::topRight:
        return topRightView;
    case EditCopyrightPosition::bottomRight:
        return bottomRightView;
    case EditCopyrightPosition::bottomLeft:
        break;
    }
    return bottomLeftView;
}

// Puts out the four corners before lighting one, so at most one is lit whatever was chosen before.
// Null views are skipped, as in a cell whose outlets are not set.
void EditCopyrightTableViewCell::setPosition(EditCopyrightPosition position)
{
    m_position = position;
    for (auto& view : { topLeftView, topRightView, bottomLeftView, bottomRightView }) {
        if (!view)
            continue;
        view->isGradientEnabled = false;
        view->updateGradient();
    }
    if (auto& chosen = cornerView(position)) {
        chosen->isGradientEnabled = true;
        chosen->updateGradient();
    }
}

void EditCopyrightTableViewCell::choose(EditCopyrightPosition corner)
{
    // The position is stored first, so a delegate that reads position() in its callback gets the
    // new corner. Tapping the corner already chosen reports it again.
    setPosition(corner);
    if (auto delegate = this->delegate.lock())
        delegate->copyrightPositionSelected(corner);
}

} // namespace Kasels
