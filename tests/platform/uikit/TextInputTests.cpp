// Typing into text fields and text views through the window: first responder changes, the editing
// events and delegate calls in order, and the keyboard notifications with their frames.
#include "ControllersTestSupport.h"
#include "RenderSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UIPasteboard.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/Text/UITextView.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Logs each question and event in one list, and lets a test refuse changes or the end of editing.
// Beginning and return are always allowed.
class RecordingFieldDelegate : public UITextFieldDelegate {
public:
    std::vector<std::string> calls;
    // Both switches are read at each call, so a test can flip them in the middle of editing.
    bool allowChanges { true };
    bool allowEnd { true };
    bool textFieldShouldBeginEditing(UITextField&) override { return record("shouldBegin", true); }
    void textFieldDidBeginEditing(UITextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(UITextField&) override { return record("shouldEnd", allowEnd); }
    void textFieldDidEndEditing(UITextField&) override { calls.push_back("didEnd"); }
    // Logs before answering, so a refused change is in the list too. The range counts UTF-8 bytes:
    // after "Hé", which takes three, typing "y" is logged as "change 3,0 'y'".
    bool shouldChangeCharactersIn(UITextField&, NSRange range, const std::string& replacement) override
    {
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '"
            + replacement + "'");
        return allowChanges;
    }
    bool textFieldShouldReturn(UITextField&) override { return record("shouldReturn", true); }

private:
    bool record(const std::string& call, bool answer)
    {
        calls.push_back(call);
        return answer;
    }
};

// Puts two fields in a shown window and records the control events of the first one and the
// keyboard notifications. The window member must come after root, because members are initialised
// in the order they are declared.
struct TextFixture : testing::Test {
    std::shared_ptr<UIViewController> root = UIViewController::create();
    std::shared_ptr<UIWindow> window = showWindow(root);
    std::shared_ptr<UITextField> field = UITextField::create({ 20, 100, 350, 40 });
    std::shared_ptr<UITextField> other = UITextField::create({ 20, 160, 350, 40 });
    std::vector<std::string> events;
    // Show and hide share one list, each with its end frame, so their order can be checked.
    std::vector<std::pair<std::string, CGRect>> keyboard;
    std::shared_ptr<Foundation::NotificationCenter::Token> showToken;
    std::shared_ptr<Foundation::NotificationCenter::Token> hideToken;

    void SetUp() override
    {
        root->view()->addSubview(field);
        root->view()->addSubview(other);
        // Builds a handler that appends a fixed name. Only the pointer is captured, which is
        // enough because the names are string literals.
        auto note = [this](const char* name) { return [this, name](UIControl&) { events.push_back(name); }; };
        field->addAction(note("editingDidBegin"), UIControl::Event::editingDidBegin);
        field->addAction(note("editingChanged"), UIControl::Event::editingChanged);
        field->addAction(note("editingDidEnd"), UIControl::Event::editingDidEnd);
        auto& center = Foundation::NotificationCenter::defaultCenter();
        auto watch = [this](const char* name) {
            return [this, name](const Foundation::Notification& notification) {
                // A notification without a frame is recorded with an empty rectangle instead of
                // being dropped, so the count stays right.
                auto frame = notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey);
                keyboard.emplace_back(name, frame ? *frame : CGRect {});
            };
        };
        showToken = center.addObserver(UIKeyboardWillShowNotification, nullptr, watch("show"));
        hideToken = center.addObserver(UIKeyboardWillHideNotification, nullptr, watch("hide"));
    }
    // The default center outlives the fixture and the handlers capture this, so an observer left
    // behind would write into a destroyed fixture during a later test.
    void TearDown() override
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(showToken);
        Foundation::NotificationCenter::defaultCenter().removeObserver(hideToken);
    }
    // Touches the middle of the view, converted to window coordinates, and lifts 0.05 seconds
    // later. The touch goes through the application, so the view needs a valid frame and must be
    // the one hit at that point.
    void tap(const UIView& view)
    {
        CGRect bounds = view.bounds();
        CGPoint point = view.convertTo(CGPoint { bounds.midX(), bounds.midY() }, nullptr);
        double now = Foundation::RunLoop::main().now();
        UIApplication::shared()->sendTouch(1, point, UITouch::Phase::began, now);
        UIApplication::shared()->sendTouch(1, point, UITouch::Phase::ended, now + 0.05);
    }
    // Text goes to the application and not to a given field, so it lands in whichever view is
    // first responder.
    void type(const std::string& text) { UIApplication::shared()->sendText(text); }
};

// Carries the field's own font, so that widths measured in a test match the text as the field lays
// it out.
TextAttributes fieldAttributes(const UITextField& field)
{
    TextAttributes attributes;
    attributes.font = field.font();
    return attributes;
}

} // namespace

TEST_F(TextFixture, TypingIntoATextFieldSendsEditingEvents)
{
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->delegate = delegate;
    tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    // Two letters sent together count as one change, so they give one delegate question and one
    // editingChanged.
    type("Hé");
    type("y");
    UIApplication::shared()->sendKey(UIKeyboardKey::backspace);
    EXPECT_EQ(field->text(), "Hé");
    EXPECT_EQ(events,
        (std::vector<std::string> {
            "editingDidBegin", "editingChanged", "editingChanged", "editingChanged" }));
    // Backspace is asked about as a replacement with an empty string: "change 3,1 ''" takes the
    // one byte of "y" at offset 3.
    EXPECT_EQ(delegate->calls,
        (std::vector<std::string> {
            "shouldBegin", "didBegin", "change 0,0 'Hé'", "change 3,0 'y'", "change 3,1 ''" }));

    // Return asks the delegate and, with no end-on-exit target, keeps editing.
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    EXPECT_EQ(delegate->calls.back(), "shouldReturn");
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->text(), "Hé");

    // Called on the root view, this finds the editing field among its subviews. The delegate
    // allows the end here, so the unforced call succeeds.
    EXPECT_TRUE(root->view()->endEditing(false));
    EXPECT_EQ(events.back(), "editingDidEnd");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls.back(), "didEnd");
}

TEST_F(TextFixture, RefusedChangesAndEndingsHold)
{
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->delegate = delegate;
    field->becomeFirstResponder();
    // A refused change must leave the text alone and also send no editingChanged.
    delegate->allowChanges = false;
    type("x");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(std::count(events.begin(), events.end(), "editingChanged"), 0);

    delegate->allowEnd = false;
    // The first field has to give up its role before another can take it, so its refusal makes the
    // other field's request fail.
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    // Without force the delegate's refusal counts; with force, editing ends in spite of it.
    EXPECT_FALSE(root->view()->endEditing(false));
    EXPECT_TRUE(root->view()->endEditing(true));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFixture, KeyboardAnnouncesItsFrameAtTheBottomOfTheScreen)
{
    field->becomeFirstResponder();
    // Asserts rather than expects, because the next lines index into the list.
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_EQ(keyboard[0].first, "show");
    // The keyboard is 291 high on a 390 by 844 screen, so its top edge is at 844 - 291 = 553.
    EXPECT_EQ(keyboard[0].second, (CGRect { 0, 844 - 291, 390, 291 }));

    // Moving to another field announces the keyboard again, and never hides it in between.
    other->becomeFirstResponder();
    ASSERT_EQ(keyboard.size(), 2u);
    EXPECT_EQ(keyboard[1].first, "show");
    // Only the first field has recording actions, so the other field's begin does not appear here.
    EXPECT_EQ(events, (std::vector<std::string> { "editingDidBegin", "editingDidEnd" }));

    other->resignFirstResponder();
    ASSERT_EQ(keyboard.size(), 3u);
    EXPECT_EQ(keyboard[2].first, "hide");
    // The hide frame keeps its size but starts at 844, just below the visible screen.
    EXPECT_EQ(keyboard[2].second, (CGRect { 0, 844, 390, 291 }));
    EXPECT_FALSE(window->isKeyboardShown());
}

// The event action and the keyboard observer append to the same local list, which shows their
// order relative to each other.
TEST_F(TextFixture, DidBeginEditingComesBeforeTheKeyboard)
{
    std::vector<std::string> order;
    field->addAction([&](UIControl&) { order.push_back("begin"); }, UIControl::Event::editingDidBegin);
    auto token = Foundation::NotificationCenter::defaultCenter().addObserver(UIKeyboardWillShowNotification,
        nullptr, [&](const Foundation::Notification&) { order.push_back("keyboard"); });
    field->becomeFirstResponder();
    // The observer refers to the local list, so it has to be gone before the list is destroyed.
    Foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(order, (std::vector<std::string> { "begin", "keyboard" }));
}

TEST_F(TextFixture, ReturnEndsEditingWhenSomethingListensForEndOnExit)
{
    int exits = 0;
    // This action is what makes return end the editing. Without one, return leaves the field first
    // responder.
    field->addAction([&](UIControl&) { ++exits; }, UIControl::Event::editingDidEndOnExit);
    field->becomeFirstResponder();
    type("done");
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "done");
}

// In this mode the button needs both editing and some text: it is hidden before editing begins and
// again once the text is gone.
TEST_F(TextFixture, ClearButtonShowsByItsModeAndClears)
{
    field->setClearButtonMode(UITextField::ViewMode::whileEditing);
    field->setText("keywords");
    window->layoutIfNeeded();
    auto button = field->clearButton();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->superview(), field);
    field->becomeFirstResponder();
    // Lays out again after editing begins, so the button is in place before the tap aims at its
    // centre.
    window->layoutIfNeeded();
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->image(UIControl::State::normal));
    tap(*button);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(button->isHidden());
    // Clearing by the button counts as an edit by the user. That this is the last event also shows
    // that the tap did not end editing.
    EXPECT_EQ(events.back(), "editingChanged");
}

TEST_F(TextFixture, CaretMovesWithArrowKeysAndTypingGoesThere)
{
    field->becomeFirstResponder();
    type("ac");
    // Moves the caret from 2 to 1, so "b" goes between the letters.
    UIApplication::shared()->sendKey(UIKeyboardKey::leftArrow);
    type("b");
    EXPECT_EQ(field->text(), "abc");
    UIApplication::shared()->sendKey(UIKeyboardKey::home);
    // Deletes the "a" after the caret, which stands at 0.
    UIApplication::shared()->sendKey(UIKeyboardKey::deleteForward);
    EXPECT_EQ(field->text(), "bc");
}

TEST_F(TextFixture, TextViewTakesLineBreaksAndTellsItsDelegate)
{
    class Delegate : public UITextViewDelegate {
    public:
        int changes = 0;
        void textViewDidChange(UITextView&) override { ++changes; }
    };
    auto delegate = std::make_shared<Delegate>();
    auto textView = UITextView::create({ 20, 300, 350, 200 });
    textView->delegate = delegate;
    root->view()->addSubview(textView);
    tap(*textView);
    EXPECT_TRUE(textView->isFirstResponder());
    type("Hello");
    // In a text view return inserts a line break, where the one-line field only asks its delegate.
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    type("world");
    EXPECT_EQ(textView->text(), "Hello\nworld");
    // "Hello", the line break and "world" each count as one change.
    EXPECT_EQ(delegate->changes, 3);
    ASSERT_FALSE(keyboard.empty());
    EXPECT_EQ(keyboard.back().first, "show");
}

TEST_F(TextFixture, AResponderRemovedFromTheWindowNoLongerTakesTyping)
{
    field->becomeFirstResponder();
    // Leaving the window must also clear the window's first responder and hide the keyboard, or
    // typing would still reach a field that is off screen.
    field->removeFromSuperview();
    type("lost");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(keyboard.back().first, "hide");
}

TEST_F(TextFixture, SelectCopyCutAndPasteThroughThePasteboard)
{
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->delegate = delegate;
    field->becomeFirstResponder();
    type("Hello world");
    // Returns whether the key was handled, which the checks below use to tell a copy that worked
    // from one that had nothing to do.
    auto key = [](UIKeyboardKey key, UIKeyModifierFlags modifiers = UIKeyModifierFlags::none) {
        return UIApplication::shared()->sendKey(key, modifiers);
    };
    // The caret starts at the end, offset 11, and five steps back with shift select "world" at 6
    // with length 5.
    for (int i = 0; i < 5; ++i)
        key(UIKeyboardKey::leftArrow, UIKeyModifierFlags::shift);
    EXPECT_EQ(field->selectedRange(), (NSRange { 6, 5 }));
    EXPECT_TRUE(key(UIKeyboardKey::copy));
    EXPECT_EQ(UIPasteboard::general()->string(), "world");

    // Typing replaces the selection, as one change the delegate is asked about.
    type("there");
    EXPECT_EQ(field->text(), "Hello there");
    EXPECT_EQ(delegate->calls.back(), "change 6,5 'there'");
    key(UIKeyboardKey::home);
    EXPECT_TRUE(key(UIKeyboardKey::paste));
    EXPECT_EQ(field->text(), "worldHello there");
    // The caret ends up after the pasted text: 0 plus the five letters of "world".
    EXPECT_EQ(field->caretOffset(), 5u);

    EXPECT_TRUE(key(UIKeyboardKey::selectAll));
    EXPECT_TRUE(key(UIKeyboardKey::cut));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(UIPasteboard::general()->string(), "worldHello there");
    EXPECT_FALSE(key(UIKeyboardKey::copy)) << "nothing is selected";

    // A line break on the pasteboard does not enter a one-line field; the delegate can refuse.
    UIPasteboard::general()->setString("two\nlines");
    key(UIKeyboardKey::paste);
    EXPECT_EQ(field->text(), "twolines");
    delegate->allowChanges = false;
    key(UIKeyboardKey::selectAll);
    // A refused cut must leave the pasteboard alone as well. The last check of this test would
    // otherwise find "twolines" there.
    key(UIKeyboardKey::cut);
    EXPECT_EQ(field->text(), "twolines");

    // Secure text never leaves the field.
    field->setSecureTextEntry(true);
    key(UIKeyboardKey::selectAll);
    EXPECT_FALSE(key(UIKeyboardKey::copy));
    EXPECT_EQ(UIPasteboard::general()->string(), "two\nlines");
}

// Runs the same edits on both kinds of input and expects the same text and selection, so a change
// in one that is not matched in the other fails here.
TEST_F(TextFixture, TheFieldAndTheTextViewEditAlike)
{
    auto textView = UITextView::create({ 20, 300, 350, 200 });
    root->view()->addSubview(textView);
    using Key = UIKeyboardKey;
    const auto shift = UIKeyModifierFlags::shift;
    struct Case {
        const char* name;
        std::vector<std::pair<Key, UIKeyModifierFlags>> keys;
        std::string typed;
        std::string text;
        NSRange selection;
    };
    // Ranges are in bytes, and "é" takes two, so "abc déf" is 8 bytes long. Two steps left with
    // shift pass "f" and "é", going from 8 to 7 to 5, which selects 3 bytes at 5. The rows rely on
    // the caret being at the end after the text is set.
    const std::vector<Case> cases {
        { "a selection collapses to its start", { { Key::home, shift }, { Key::leftArrow, {} } }, "", "abc déf", { 0, 0 } },
        { "shift extends by whole characters", { { Key::leftArrow, shift }, { Key::leftArrow, shift } }, "", "abc déf",
            { 5, 3 } },
        { "backspace removes the selection", { { Key::leftArrow, shift }, { Key::leftArrow, shift }, { Key::backspace, {} } },
            "", "abc d", { 5, 0 } },
        { "typing replaces it", { { Key::home, {} }, { Key::rightArrow, shift } }, "A", "Abc déf", { 1, 0 } },
        { "delete forward", { { Key::home, {} }, { Key::deleteForward, {} } }, "", "bc déf", { 0, 0 } },
    };
    for (const auto& test : cases) {
        for (UIKeyInput* input : { static_cast<UIKeyInput*>(field.get()), static_cast<UIKeyInput*>(textView.get()) }) {
            // The key input interface is not a view itself, so a dynamic cast is needed to reach
            // the view side of the same object.
            auto* view = dynamic_cast<UIView*>(input);
            // Moves the focus before the keys are sent, since they go to the first responder and
            // not to the input in hand.
            view->becomeFirstResponder();
            if (auto* f = dynamic_cast<UITextField*>(view))
                f->setText("abc déf");
            else
                textView->setText("abc déf");
            for (auto [key, modifiers] : test.keys) {
                // Backspace is called on the input directly, which exercises the interface's own
                // method; the other keys go through the application.
                if (key == Key::backspace)
                    input->deleteBackward();
                else
                    UIApplication::shared()->sendKey(key, modifiers);
            }
            if (!test.typed.empty())
                type(test.typed);
            // Null for the text view, which is how the checks below choose where to read from.
            auto* f = dynamic_cast<UITextField*>(view);
            EXPECT_EQ(f ? f->text() : textView->text(), test.text) << test.name;
            EXPECT_EQ(f ? f->selectedRange() : textView->selectedRange(), test.selection) << test.name;
        }
    }
}

TEST_F(TextFixture, TheMouseSelectsByDraggingAndADoubleTapSelectsAWord)
{
    field->setText("Kasels splits panoramas");
    double now = Foundation::RunLoop::main().now();
    // Each touch moves the clock on by 0.05 seconds, so a run of calls has rising times close
    // enough together to form a double tap.
    auto touch = [&](CGPoint point, UITouch::Phase phase) {
        now += 0.05;
        UIApplication::shared()->sendTouch(1, field->convertTo(point, nullptr), phase, now);
    };
    // The first tap puts the caret where it lands.
    touch({ 1, 20 }, UITouch::Phase::began);
    touch({ 1, 20 }, UITouch::Phase::ended);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->caretOffset(), 0u);
    // A drag across the text selects what it passed.
    now += 1;
    touch({ 1, 20 }, UITouch::Phase::began);
    touch({ 120, 20 }, UITouch::Phase::moved);
    // Ends well to the right of the text, so the selection has to stop at the text's end.
    touch({ 340, 20 }, UITouch::Phase::moved);
    touch({ 340, 20 }, UITouch::Phase::ended);
    EXPECT_EQ(field->selectedRange(), (NSRange { 0, field->text().size() }));
    // A double tap on the middle word selects it.
    CGFloat middle = NSStringDrawing::size("Kasels spl", fieldAttributes(*field)).width;
    now += 1;
    touch({ middle, 20 }, UITouch::Phase::began);
    touch({ middle, 20 }, UITouch::Phase::ended);
    touch({ middle, 20 }, UITouch::Phase::began);
    touch({ middle, 20 }, UITouch::Phase::ended);
    EXPECT_EQ(field->selectedRange(), (NSRange { 7, 6 }));

    // The text view selects across lines.
    auto textView = UITextView::create({ 20, 300, 350, 200 });
    root->view()->addSubview(textView);
    textView->setText("first line\nsecond line");
    textView->becomeFirstResponder();
    now += 1;
    // Starts on the first line near its left edge and is dragged to the second line, beyond its
    // last letter.
    UIApplication::shared()->sendTouch(1, textView->convertTo(CGPoint { 10, 14 }, nullptr), UITouch::Phase::began, now);
    UIApplication::shared()->sendTouch(
        1, textView->convertTo(CGPoint { 340, 30 }, nullptr), UITouch::Phase::moved, now + 0.05);
    UIApplication::shared()->sendTouch(
        1, textView->convertTo(CGPoint { 340, 30 }, nullptr), UITouch::Phase::ended, now + 0.1);
    EXPECT_EQ(textView->selectedRange().location + textView->selectedRange().length, textView->text().size());
    // Whether x = 10 falls before or after the middle of the first letter depends on the font, so
    // a start of 0 or 1 is accepted.
    EXPECT_LE(textView->selectedRange().location, 1u);
}

TEST_F(TextFixture, TheCaretAndTheSelectionAreDrawnWhereTheyAre)
{
    field->setBorderStyle(UITextField::BorderStyle::roundedRect);
    field->setTextAlignment(NSTextAlignment::center);
    field->setText("Kasels");
    field->becomeFirstResponder();
    // Pure blue makes the caret easy to tell from the text and the background by its colour.
    field->setTintColor(UIColor::create(0, 0, 1, 1));
    // The caret at the end stands just right of the centred text's ink.
    auto caretColumn = [&] {
        auto image = RenderSupport::render(*field, 2, "field-caret");
        int found = -1;
        for (std::size_t x = 0; x < image->width() && found < 0; ++x) {
            auto p = RenderSupport::pixel(*image, x, 40);
            if (p.blue > 200 && p.red < 60)
                found = static_cast<int>(x);
        }
        return found;
    };
    CGFloat width = NSStringDrawing::size("Kasels", fieldAttributes(*field)).width;
    // Halving turns pixels back into points. The field is 350 wide, so centred text ends at 175
    // plus half its width; two points are allowed for the caret's own offset and rounding.
    EXPECT_NEAR(caretColumn() / 2.0, 175 + width / 2, 2);
    UIApplication::shared()->sendKey(UIKeyboardKey::home);
    EXPECT_NEAR(caretColumn() / 2.0, 175 - width / 2, 2);
    // The caret's left edge is rounded to a whole point, hence the exact comparison with a rounded
    // value.
    EXPECT_EQ(field->caretRect().minX(), std::round(175 - width / 2));

    // The caret is at the start, so shift with end selects the whole text.
    UIApplication::shared()->sendKey(UIKeyboardKey::end, UIKeyModifierFlags::shift);
    auto image = RenderSupport::render(*field, 2, "field-selection");
    // The selection tints the text's run and no caret is drawn.
    auto inside = RenderSupport::pixel(*image, 350, 22);
    EXPECT_GT(inside.blue, inside.red + 30);
    // Pixel 40 is x = 20, left of the text, and must stay white, so the tint does not fill the
    // whole field.
    auto outside = RenderSupport::pixel(*image, 40, 20);
    EXPECT_TRUE(RenderSupport::near(outside, { 255, 255, 255, 255 }));
}
