// The tag-input field: typed text becomes chips at its completion keys, chips wrap and the height
// follows them, backspace and the chip's button remove tags, and its input's editing events reach
// the owner's delegate.
#include "ControllersTestSupport.h"
#include "RenderSupport.h"

#include "platform/uikit/Tags/TagInputField.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Logs the forwarded calls in one list, so a test can check their order as well as their number.
class ForwardedEvents : public UITextFieldDelegate {
public:
    std::vector<std::string> calls;
    std::shared_ptr<TagInputField> field;
    void textFieldDidBeginEditing(UITextField&) override { calls.push_back("begin"); }
    // Reads the tags at the moment the call arrives, through the input it was handed. Text turned
    // into a tag any later would be missing from the entry: with tags red and blue it reads "end
    // red,blue".
    void textFieldDidEndEditing(UITextField& input) override
    {
        std::string tags;
        for (auto& tag : TagInputField::owning(input)->tags())
            tags += (tags.empty() ? "" : ",") + tag;
        calls.push_back("end " + tags);
    }
    bool textFieldShouldReturn(UITextField&) override
    {
        calls.push_back("return");
        return true;
    }
};

struct TagInputFieldTest : testing::Test {
    std::shared_ptr<UIViewController> root = UIViewController::create();
    std::shared_ptr<UIWindow> window = showWindow(root);
    // The height starts at 0 because the handler in SetUp applies what the field reports. The
    // width of 300 is what the chips wrap against.
    std::shared_ptr<TagInputField> field = TagInputField::create({ 10, 100, 300, 0 });
    std::vector<std::string> events;
    std::vector<CGFloat> heights;

    void SetUp() override
    {
        root->view()->setBackgroundColor(UIColor::create(0.04, 1));
        root->view()->addSubview(field);
        field->setFont(UIFont::systemFont(15));
        field->setTintColor(UIColor::create(0.565, 0.075, 0.996, 1));
        field->onDidAddTag = [this](const std::string& tag) { events.push_back("+" + tag); };
        field->onDidRemoveTag = [this](const std::string& tag) { events.push_back("-" + tag); };
        // Plays the owner's part: the field reports the height it wants, and this handler puts it
        // into the frame while keeping origin and width.
        field->onDidChangeHeightTo = [this](CGFloat height) {
            heights.push_back(height);
            CGRect frame = field->frame();
            frame.size.height = height;
            field->setFrame(frame);
        };
        // Runs after the handlers are set, so a height reported by this first layout is recorded
        // too.
        field->layoutIfNeeded();
    }
    // Inserts straight into the inner input, bypassing the application's key handling. A "\n" in
    // the text stands for the return key.
    void type(const std::string& text)
    {
        field->textField()->becomeFirstResponder();
        field->textField()->insertText(text);
    }
};

TEST_F(TagInputFieldTest, CompletionKeysFollowTheAcceptedSet)
{
    struct Case {
        unsigned accepted;
        std::string typed;
        std::vector<std::string> tags;
        std::string left;
    };
    using C = TagInputField::Completion;
    // The accepted keys are a bit set. With space alone, "alps lake,sky\n" completes only "alps";
    // the comma stays as plain text and the line break is dropped, leaving "lake,sky". Extra
    // spaces make no empty tags, and with return alone the space in "new york" belongs to the tag.
    std::vector<Case> cases {
        { C::space | C::returnKey | C::delimiter, "alps lake,sky\n", { "alps", "lake", "sky" }, "" },
        { C::space, "alps lake,sky\n", { "alps" }, "lake,sky" },
        { C::space, "  alps  ", { "alps" }, "" },
        { C::returnKey, "new york\n", { "new york" }, "" },
    };
    for (auto& c : cases) {
        // The rows share one field, so tags are removed here and leftover text is cleared at the
        // end. Otherwise "lake,sky" would run into the next row's typing.
        field->removeTags();
        field->acceptedCompletions = c.accepted;
        type(c.typed);
        EXPECT_EQ(field->tags(), c.tags) << c.typed;
        EXPECT_EQ(field->textField()->text(), c.left) << c.typed;
        field->textField()->setText("");
    }
}

TEST_F(TagInputFieldTest, AddingSplitsAtTheDelimiterAndReportsEachTag)
{
    field->addTags({ "a,b", " ", "c" });
    EXPECT_EQ(field->tags(), (std::vector<std::string> { "a", "b", "c" }));
    // There is one event for each resulting tag, not for each string passed in: "a,b" gives two
    // and the blank string none.
    EXPECT_EQ(events, (std::vector<std::string> { "+a", "+b", "+c" }));
    field->removeTags();
    EXPECT_TRUE(field->tags().empty());
    // Removing all tags reports each one as well, so three additions and three removals make six.
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(TagInputFieldTest, BackspaceSelectsThenRemovesTheLastChipAndTheButtonRemovesItsOwn)
{
    field->addTags({ "one", "two", "three" });
    // Drops the three additions so that the final check sees removals only.
    events.clear();
    type("x");
    field->textField()->deleteBackward();
    EXPECT_EQ(field->tags().size(), 3u) << "the backspace took the typed letter";
    // The input is empty now, so this backspace only selects the last chip, index 2. The next one
    // removes it and clears the selection.
    field->textField()->deleteBackward();
    EXPECT_EQ(field->selectedTagIndex(), std::optional<std::size_t>(2));
    field->textField()->deleteBackward();
    EXPECT_EQ(field->tags(), (std::vector<std::string> { "one", "two" }));
    EXPECT_FALSE(field->selectedTagIndex());

    field->chips()[0]->removeButton()->sendActions(UIControl::Event::touchUpInside);
    EXPECT_EQ(field->tags(), (std::vector<std::string> { "two" }));
    EXPECT_EQ(events, (std::vector<std::string> { "-three", "-one" }));
}

TEST_F(TagInputFieldTest, ChipsWrapOntoNewLinesAndTheHeightFollows)
{
    field->setPlaceholder("Add keywords");
    field->layoutIfNeeded();
    // The height without tags is the baseline for both the growth and the return to one line.
    CGFloat oneLine = field->intrinsicContentSize().height;
    field->addTags({ "mountains", "sunrise", "panorama", "lake", "reflection" });
    field->layoutIfNeeded();
    auto& chips = field->chips();
    EXPECT_EQ(chips[0]->frame().origin.y, chips[1]->frame().origin.y);
    EXPECT_GT(chips.back()->frame().origin.y, chips[0]->frame().origin.y) << "the last chip wrapped";
    // The right edge of each chip must stay within the field's width less its right inset.
    for (auto& chip : chips)
        EXPECT_LE(chip->frame().origin.x + chip->frame().size.width, 300 - field->contentInset.right);
    ASSERT_FALSE(heights.empty());
    EXPECT_GT(heights.back(), oneLine);
    EXPECT_EQ(field->intrinsicContentSize().height, heights.back());
    EXPECT_FALSE(field->textField()->attributedPlaceholder()) << "the placeholder hides behind tags";

    RenderSupport::render(*root->view(), 2, "tag_input_field_wrapping");
    field->removeTags();
    field->layoutIfNeeded();
    // The last recorded height would still be the tall one if shrinking were not reported.
    EXPECT_EQ(heights.back(), oneLine);
}

TEST_F(TagInputFieldTest, ItsInputPassesBeginReturnAndEndOnAfterKeepingTheTypedText)
{
    auto delegate = std::make_shared<ForwardedEvents>();
    field->textDelegate = delegate;
    // Return is left out of the set, so the line break completes nothing and "blue" stays in the
    // input until editing ends.
    field->acceptedCompletions = TagInputField::Completion::space;
    field->setReturnKeyType(UIReturnKeyType::next);
    EXPECT_EQ(field->textField()->returnKeyType, UIReturnKeyType::next);
    type("red blue\n");
    EXPECT_EQ(field->tags(), (std::vector<std::string> { "red" }));
    // Ending editing turns the pending "blue" into a tag first, and only then tells the delegate.
    field->textField()->resignFirstResponder();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "begin", "return", "end red,blue" }));
    EXPECT_EQ(TagInputField::owning(*UITextField::create()), nullptr);
}

} // namespace
