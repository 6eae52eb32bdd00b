/*
 * Lays out, paints and works an on-screen keyboard. layoutKeys turns the current page, the width
 * and the return key type into m_keys, and both draw and touchesEnded read that one list through
 * keys(), so what is painted and what answers a tap agree. A finished touch picks the nearest key,
 * and press then either sends text or a key to the shared application or changes the page or the
 * shift state. A change of page or return key type has to go through layoutKeys, while shift only
 * alters how labels are painted and typed and needs no more than a redraw.
 */
#include "platform/shell/KeyboardView.h"

#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIBezierPath.h"
#include "platform/uikit/UIGraphicsContext.h"
#include "platform/uikit/UITouch.h"

#include <cctype>

namespace Shell {

using UIKit::CGFloat;
using UIKit::CGRect;

namespace {

// The proportions of a phone keyboard 390 points wide: keys 42 high on rows 54 apart, 6 apart.
constexpr CGFloat sideMargin = 3;
constexpr CGFloat gap = 6;
constexpr CGFloat keyHeight = 42;
constexpr CGFloat firstRowTop = 10;
constexpr CGFloat rowPitch = 54;
constexpr CGFloat shiftWidth = 42;
constexpr CGFloat bottomKeyWidth = 90;

// Row indexes carry meaning in layoutKeys: row 2 shares its line with shift and backspace. Labels
// are stored in lower case, and shift raises them when they are drawn or typed.
const std::vector<std::vector<std::string>> letterRows {
    { "q", "w", "e", "r", "t", "y", "u", "i", "o", "p" },
    { "a", "s", "d", "f", "g", "h", "j", "k", "l" },
    { "z", "x", "c", "v", "b", "n", "m" },
};
const std::vector<std::vector<std::string>> digitRows {
    { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
    { "-", "/", ":", ";", "(", ")", "$", "&", "@", "\"" },
    { ".", ",", "?", "!", "'" },
};

// Three search types share one title. The default type, like a value outside the list, leaves the
// switch and gets "return", which is also the label key() must then be asked for.
std::string returnTitle(UIKit::UIReturnKeyType type)
{
    using Type = UIKit::UIReturnKeyType;
    switch (type) {
    case Type::go:
        return "Go";
    case Type::google:
    case Type::yahoo:
    case Type::search:
        return "Search";
    case Type::join:
        return "Join";
    case Type::next:
        return "Next";
    case Type::route:
        return "Route";
    case Type::send:
        return "Send";
    case Type::done:
        return "Done";
    case Type::emergencyCall:
        return "Emergency";
    case Type::continueKey:
        return "Continue";
    case Type::defaultKey:
        break;
    }
    return "return";
}

CoreGraphics::CGColor grey(double white)
{
    return { white, white, white, 1 };
}

} // namespace

std::shared_ptr<KeyboardView> KeyboardView::create(const CGRect& frame)
{
    // std::make_shared cannot reach the protected constructor, hence the plain new.
    return std::shared_ptr<KeyboardView>(new KeyboardView(frame));
}

KeyboardView::KeyboardView(const CGRect& frame)
    : UIView(frame)
{ }

// Starts each configuration on the unshifted letter page. The layout is rebuilt even when the size
// is unchanged, because the return key's label is stored in m_keys.
void KeyboardView::configure(UIKit::UIKeyboardAppearance appearance, UIKit::UIReturnKeyType returnKeyType)
{
    m_dark = appearance == UIKit::UIKeyboardAppearance::dark;
    m_returnKeyType = returnKeyType;
    m_digits = false;
    m_shifted = false;
    layoutKeys();
    setNeedsDisplay();
}

// Lays out again when the bounds have changed since the last layout, so a caller need not wait for
// layoutSubviews. The reference, and pointers to its elements, hold only until the next
// layoutKeys.
const std::vector<KeyboardView::Key>& KeyboardView::keys()
{
    if (m_laidOutSize != bounds().size)
        layoutKeys();
    return m_keys;
}

// Compares with the stored label, not the painted one: "q" still finds its key while shifted, and
// "Q" finds none.
const KeyboardView::Key* KeyboardView::key(const std::string& label)
{
    for (auto& key : keys()) {
        if (key.label == label)
            return &key;
    }
    return nullptr;
}

void KeyboardView::layoutSubviews()
{
    UIView::layoutSubviews();
    layoutKeys();
}

// Rebuilds the list from nothing. At a width of 390 a character key is (390 - 6 - 54) / 10 = 33
// wide, so the nine keys of the second letter row take 345 and start at 22.5.
void KeyboardView::layoutKeys()
{
    // keys() compares this with the bounds to tell whether the list is stale.
    m_laidOutSize = bounds().size;
    m_keys.clear();
    CGFloat width = bounds().width();
    const auto& rows = m_digits ? digitRows : letterRows;
    // Character keys are as wide as ten fit a row; shorter rows are centred, the last between the
    // shift and backspace keys.
    CGFloat keyWidth = (width - 2 * sideMargin - 9 * gap) / 10;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        CGFloat top = firstRowTop + rowPitch * static_cast<CGFloat>(row);
        auto count = static_cast<CGFloat>(rows[row].size());
        CGFloat rowKeyWidth = keyWidth;
        // The five keys here widen to fill the line up to 12 points from the side keys: at 390
        // wide, (390 - 114 - 24) / 5 = 50.4 each, from 57 to 333, with backspace starting at 345.
        // The left side stays free, as this page has no shift key.
        if (row == 2 && m_digits)
            rowKeyWidth = (width - 2 * (sideMargin + shiftWidth + 2 * gap) - (count - 1) * gap) / count;
        CGFloat left = (width - (count * rowKeyWidth + (count - 1) * gap)) / 2;
        for (const auto& label : rows[row]) {
            m_keys.push_back({ Key::Kind::character, label, { left, top, rowKeyWidth, keyHeight } });
            left += rowKeyWidth + gap;
        }
    }
    CGFloat thirdRow = firstRowTop + 2 * rowPitch;
    CGFloat lastRow = firstRowTop + 3 * rowPitch;
    if (!m_digits)
        m_keys.push_back({ Key::Kind::shift, "shift", { sideMargin, thirdRow, shiftWidth, keyHeight } });
    m_keys.push_back(
        { Key::Kind::backspace, "delete", { width - sideMargin - shiftWidth, thirdRow, shiftWidth, keyHeight } });
    m_keys.push_back({ Key::Kind::pageSwitch, m_digits ? "ABC" : "123",
        { sideMargin, lastRow, bottomKeyWidth, keyHeight } });
    // Space takes what the two bottom keys leave: at 390 wide it starts at 3 + 90 + 6 = 99 and is
    // 390 - 198 = 192 wide.
    CGFloat spaceLeft = sideMargin + bottomKeyWidth + gap;
    m_keys.push_back({ Key::Kind::space, "space",
        { spaceLeft, lastRow, width - 2 * spaceLeft, keyHeight } });
    m_keys.push_back({ Key::Kind::returnKey, returnTitle(m_returnKeyType),
        { width - sideMargin - bottomKeyWidth, lastRow, bottomKeyWidth, keyHeight } });
}

void KeyboardView::touchesEnded(const UIKit::UITouches& touches, const UIKit::UIEvent*)
{
    if (touches.empty())
        return;
    // One touch types one key; further touches ending in the same call are not looked at.
    UIKit::CGPoint point = touches.front()->location(this);
    // The gaps belong to the nearest key, as on the phone.
    const Key* nearest = nullptr;
    // Starting at the gap makes it the reach of a key: a touch more than 6 points from every key
    // presses nothing. Rows lie 12 apart, so the middle between two rows is still within reach of
    // both.
    CGFloat nearestDistance = gap;
    for (const auto& key : keys()) {
        // Each distance is 0 while the point lies within the key's extent on that axis, so a touch
        // inside a key measures 0 in all.
        CGFloat dx = std::max({ key.frame.minX() - point.x, 0.0, point.x - key.frame.maxX() });
        CGFloat dy = std::max({ key.frame.minY() - point.y, 0.0, point.y - key.frame.maxY() });
        // On a tie the later key in m_keys wins, for example the right one of two neighbours
        // touched 3 points from each.
        if (dx + dy <= nearestDistance) {
            nearest = &key;
            nearestDistance = dx + dy;
        }
    }
    if (nearest)
        press(*nearest);
}

// `key` refers into m_keys, so nothing may read it after a call that lays the keys out again.
void KeyboardView::press(const Key& key)
{
    auto application = UIKit::UIApplication::shared();
    switch (key.kind) {
    case Key::Kind::character: {
        // A copy, so raising the case leaves the stored label as it was. Shift lasts for one
        // character key; space and backspace leave it on.
        std::string typed = key.label;
        if (m_shifted) {
            for (char& c : typed)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            m_shifted = false;
        }
        application->sendText(typed);
        break;
    }
    case Key::Kind::shift:
        m_shifted = !m_shifted;
        break;
    case Key::Kind::backspace:
        application->sendKey(UIKit::UIKeyboardKey::backspace);
        break;
    case Key::Kind::pageSwitch:
        m_digits = !m_digits;
        // The digit page has no shift key to turn it off again, so shift never stays on there.
        m_shifted = false;
        layoutKeys();
        break;
    case Key::Kind::space:
        application->sendText(" ");
        break;
    case Key::Kind::returnKey:
        application->sendKey(UIKit::UIKeyboardKey::returnKey);
        break;
    }
    setNeedsDisplay();
}

void KeyboardView::draw(CGRect)
{
    auto* context = UIKit::UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->setFillColor(m_dark ? grey(0.17) : CoreGraphics::CGColor { 0.82, 0.83, 0.85, 1 });
    context->fill(bounds());
    auto textColor = m_dark ? UIKit::UIColor::white() : UIKit::UIColor::black();
    for (const auto& key : keys()) {
        // Space is painted with the light face of the character keys, and shift joins them while
        // it is on; the other keys keep the darker face.
        bool character = key.kind == Key::Kind::character || key.kind == Key::Kind::space;
        bool lit = key.kind == Key::Kind::shift && m_shifted;
        auto face = m_dark ? (character || lit ? grey(0.42) : grey(0.28))
                           : (character || lit ? grey(1) : CoreGraphics::CGColor { 0.67, 0.69, 0.73, 1 });
        // A darker edge below each key, as its shadow.
        context->setFillColor(m_dark ? grey(0.08) : CoreGraphics::CGColor { 0.53, 0.54, 0.56, 1 });
        // Painted before the face and one point lower, so that only a one-point rim shows beneath
        // it.
        context->fill(UIKit::UIBezierPath::roundedRect(key.frame.offsetBy(0, 1), 5).cgPath());
        context->setFillColor(face);
        context->fill(UIKit::UIBezierPath::roundedRect(key.frame, 5).cgPath());

        std::string shown = key.label;
        CGFloat size = 16;
        if (key.kind == Key::Kind::character) {
            size = 22;
            // Matches what press will type. Digits and punctuation pass through toupper unchanged.
            if (m_shifted)
                shown = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0]))));
        } else if (key.kind == Key::Kind::shift) {
            shown = "\u21E7";
            size = 20;
        } else if (key.kind == Key::Kind::backspace) {
            shown = "\u232B";
            size = 20;
        }
        UIKit::TextAttributes attributes;
        attributes.font = UIKit::UIFont::systemFont(size);
        attributes.foregroundColor = textColor;
        UIKit::CGSize measured = UIKit::NSStringDrawing::size(shown, attributes);
        UIKit::NSStringDrawing::draw(shown,
            UIKit::CGPoint { key.frame.midX() - measured.width / 2, key.frame.midY() - measured.height / 2 },
            attributes);
    }
}

} // namespace Shell
