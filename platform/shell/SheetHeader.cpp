/*
 * Builds the title and buttons of a sheet's header and positions them by hand: create sets no
 * frames, so place has to run before the header shows, and again when the width or the top band
 * changes.
 */
#include "platform/shell/SheetHeader.h"

namespace Shell {

using UIKit::CGFloat;

std::shared_ptr<SheetHeader> SheetHeader::create(std::function<void()> done, std::function<void()> cancel)
{
    auto header = std::shared_ptr<SheetHeader>(new SheetHeader());
    header->setBackgroundColor(UIKit::UIColor::create(0.97, 1));
    header->m_titleLabel = UIKit::UILabel::create();
    header->m_titleLabel->setFont(UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold));
    header->m_titleLabel->setTextAlignment(UIKit::NSTextAlignment::center);
    header->addSubview(header->m_titleLabel);
    // Without a cancel action the button stays null, which place tests for.
    if (cancel) {
        header->m_cancelButton = makeButton("Cancel", std::move(cancel));
        header->addSubview(header->m_cancelButton);
    }
    header->m_doneButton = makeButton("Done", std::move(done));
    header->m_doneButton->titleLabel()->setFont(UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold));
    header->addSubview(header->m_doneButton);
    return header;
}

std::shared_ptr<UIKit::UIButton> SheetHeader::makeButton(const char* title, std::function<void()> action)
{
    auto button = UIKit::UIButton::create(UIKit::UIButton::ButtonType::system);
    button->setTitle(title, UIKit::UIControl::State::normal);
    // The button keeps the action; it must not be empty, as calling an empty std::function throws.
    button->addAction([action = std::move(action)](UIKit::UIControl&) { action(); },
        UIKit::UIControl::Event::touchUpInside);
    return button;
}

void SheetHeader::place(CGFloat top, CGFloat width)
{
    setFrame({ 0, 0, width, top + barHeight });
    // Equal margins keep the title centred with or without a cancel button. At width 390 it spans
    // 100 to 290, and Done 294 to 374.
    m_titleLabel->setFrame({ 100, top, width - 200, barHeight });
    if (m_cancelButton)
        m_cancelButton->setFrame({ 16, top, 80, barHeight });
    m_doneButton->setFrame({ width - 96, top, 80, barHeight });
}

} // namespace Shell
