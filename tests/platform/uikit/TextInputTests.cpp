// Typing into text fields and text views through the window: first responder changes, the editing
// events and delegate calls in order, and the keyboard notifications with their frames.
#include "ControllersTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/Text/UITextView.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

class RecordingFieldDelegate : public UITextFieldDelegate {
public:
    std::vector<std::string> calls;
    bool allowChanges { true };
    bool allowEnd { true };
    bool textFieldShouldBeginEditing(UITextField&) override { return record("shouldBegin", true); }
    void textFieldDidBeginEditing(UITextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(UITextField&) override { return record("shouldEnd", allowEnd); }
    void textFieldDidEndEditing(UITextField&) override { calls.push_back("didEnd"); }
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

struct TextFixture : testing::Test {
    std::shared_ptr<UIViewController> root = UIViewController::create();
    std::shared_ptr<UIWindow> window = showWindow(root);
    std::shared_ptr<UITextField> field = UITextField::create({ 20, 100, 350, 40 });
    std::shared_ptr<UITextField> other = UITextField::create({ 20, 160, 350, 40 });
    std::vector<std::string> events;
    std::vector<std::pair<std::string, CGRect>> keyboard;
    std::shared_ptr<Foundation::NotificationCenter::Token> showToken;
    std::shared_ptr<Foundation::NotificationCenter::Token> hideToken;

    void SetUp() override
    {
        root->view()->addSubview(field);
        root->view()->addSubview(other);
        auto note = [this](const char* name) { return [this, name](UIControl&) { events.push_back(name); }; };
        field->addAction(note("editingDidBegin"), UIControl::Event::editingDidBegin);
        field->addAction(note("editingChanged"), UIControl::Event::editingChanged);
        field->addAction(note("editingDidEnd"), UIControl::Event::editingDidEnd);
        auto& center = Foundation::NotificationCenter::defaultCenter();
        auto watch = [this](const char* name) {
            return [this, name](const Foundation::Notification& notification) {
                auto frame = notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey);
                keyboard.emplace_back(name, frame ? *frame : CGRect {});
            };
        };
        showToken = center.addObserver(UIKeyboardWillShowNotification, nullptr, watch("show"));
        hideToken = center.addObserver(UIKeyboardWillHideNotification, nullptr, watch("hide"));
    }
    void TearDown() override
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(showToken);
        Foundation::NotificationCenter::defaultCenter().removeObserver(hideToken);
    }
    void tap(const UIView& view)
    {
        CGRect bounds = view.bounds();
        CGPoint point = view.convertTo(CGPoint { bounds.midX(), bounds.midY() }, nullptr);
        double now = Foundation::RunLoop::main().now();
        UIApplication::shared()->sendTouch(1, point, UITouch::Phase::began, now);
        UIApplication::shared()->sendTouch(1, point, UITouch::Phase::ended, now + 0.05);
    }
    void type(const std::string& text) { UIApplication::shared()->sendText(text); }
};

} // namespace

TEST_F(TextFixture, TypingIntoATextFieldSendsEditingEvents)
{
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->delegate = delegate;
    tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    type("Hé");
    type("y");
    UIApplication::shared()->sendKey(UIKeyboardKey::backspace);
    EXPECT_EQ(field->text(), "Hé");
    EXPECT_EQ(events,
        (std::vector<std::string> {
            "editingDidBegin", "editingChanged", "editingChanged", "editingChanged" }));
    EXPECT_EQ(delegate->calls,
        (std::vector<std::string> {
            "shouldBegin", "didBegin", "change 0,0 'Hé'", "change 3,0 'y'", "change 3,1 ''" }));

    // Return asks the delegate and, with no end-on-exit target, keeps editing.
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    EXPECT_EQ(delegate->calls.back(), "shouldReturn");
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->text(), "Hé");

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
    delegate->allowChanges = false;
    type("x");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(std::count(events.begin(), events.end(), "editingChanged"), 0);

    delegate->allowEnd = false;
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(root->view()->endEditing(false));
    EXPECT_TRUE(root->view()->endEditing(true));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFixture, KeyboardAnnouncesItsFrameAtTheBottomOfTheScreen)
{
    field->becomeFirstResponder();
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_EQ(keyboard[0].first, "show");
    EXPECT_EQ(keyboard[0].second, (CGRect { 0, 844 - 291, 390, 291 }));

    // Moving to another field announces the keyboard again, and never hides it in between.
    other->becomeFirstResponder();
    ASSERT_EQ(keyboard.size(), 2u);
    EXPECT_EQ(keyboard[1].first, "show");
    EXPECT_EQ(events, (std::vector<std::string> { "editingDidBegin", "editingDidEnd" }));

    other->resignFirstResponder();
    ASSERT_EQ(keyboard.size(), 3u);
    EXPECT_EQ(keyboard[2].first, "hide");
    EXPECT_EQ(keyboard[2].second, (CGRect { 0, 844, 390, 291 }));
    EXPECT_FALSE(window->isKeyboardShown());
}

TEST_F(TextFixture, DidBeginEditingComesBeforeTheKeyboard)
{
    std::vector<std::string> order;
    field->addAction([&](UIControl&) { order.push_back("begin"); }, UIControl::Event::editingDidBegin);
    auto token = Foundation::NotificationCenter::defaultCenter().addObserver(UIKeyboardWillShowNotification,
        nullptr, [&](const Foundation::Notification&) { order.push_back("keyboard"); });
    field->becomeFirstResponder();
    Foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(order, (std::vector<std::string> { "begin", "keyboard" }));
}

TEST_F(TextFixture, ReturnEndsEditingWhenSomethingListensForEndOnExit)
{
    int exits = 0;
    field->addAction([&](UIControl&) { ++exits; }, UIControl::Event::editingDidEndOnExit);
    field->becomeFirstResponder();
    type("done");
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "done");
}

TEST_F(TextFixture, ClearButtonShowsByItsModeAndClears)
{
    field->setClearButtonMode(UITextField::ViewMode::whileEditing);
    field->setText("keywords");
    window->layoutIfNeeded();
    auto button = field->clearButton();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->superview(), field);
    field->becomeFirstResponder();
    window->layoutIfNeeded();
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->image(UIControl::State::normal));
    tap(*button);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(events.back(), "editingChanged");
}

TEST_F(TextFixture, CaretMovesWithArrowKeysAndTypingGoesThere)
{
    field->becomeFirstResponder();
    type("ac");
    UIApplication::shared()->sendKey(UIKeyboardKey::leftArrow);
    type("b");
    EXPECT_EQ(field->text(), "abc");
    UIApplication::shared()->sendKey(UIKeyboardKey::home);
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
    UIApplication::shared()->sendKey(UIKeyboardKey::returnKey);
    type("world");
    EXPECT_EQ(textView->text(), "Hello\nworld");
    EXPECT_EQ(delegate->changes, 3);
    ASSERT_FALSE(keyboard.empty());
    EXPECT_EQ(keyboard.back().first, "show");
}

TEST_F(TextFixture, AResponderRemovedFromTheWindowNoLongerTakesTyping)
{
    field->becomeFirstResponder();
    field->removeFromSuperview();
    type("lost");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(keyboard.back().first, "hide");
}
