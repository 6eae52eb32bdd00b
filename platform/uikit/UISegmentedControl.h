#pragma once

// A row of segments, each a title or an image, of which at most one is selected; tapping a segment
// selects it and sends value changed.
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImage.h"

#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UISegmentedControl : public UIControl {
public:
    static constexpr int noSegment = -1;
    static constexpr CGFloat height = 32;

    static std::shared_ptr<UISegmentedControl> create(const std::vector<std::string>& items = {});

    std::size_t numberOfSegments() const { return m_segments.size(); }
    int selectedSegmentIndex() const { return m_selectedIndex; }
    // Sends nothing; an index out of range clears the selection.
    void setSelectedSegmentIndex(int);

    void insertSegment(const std::string& title, std::size_t index, bool animated = false);
    void insertSegment(std::shared_ptr<UIImage> image, std::size_t index, bool animated = false);
    void removeSegment(std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, std::size_t index);
    std::optional<std::string> titleForSegment(std::size_t index) const;
    void setImage(std::shared_ptr<UIImage> image, std::size_t index);
    std::shared_ptr<UIImage> imageForSegment(std::size_t index) const;
    void setEnabled(bool enabled, std::size_t index);
    bool isEnabledForSegment(std::size_t index) const;

    std::shared_ptr<UIColor> selectedSegmentTintColor;
    // Text attributes of the titles (font, colour) for a state.
    void setTitleTextAttributes(const TextAttributes& attributes, unsigned state);

    // The segment under a point of the bounds, or noSegment.
    int segmentAt(CGPoint) const;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void draw(CGRect) override;

protected:
    explicit UISegmentedControl(const std::vector<std::string>& items);
    void endTracking(UITouch*, const UIEvent*) override;

private:
    struct Segment {
        std::optional<std::string> title;
        std::shared_ptr<UIImage> image;
        bool enabled { true };
    };
    CGRect segmentRect(std::size_t index) const;
    std::shared_ptr<UIFont> titleFont(bool selected) const;
    std::shared_ptr<UIColor> titleColor(bool selected) const;

    std::vector<Segment> m_segments;
    int m_selectedIndex { noSegment };
    std::shared_ptr<UIFont> m_normalFont;
    std::shared_ptr<UIColor> m_normalColor;
    std::shared_ptr<UIFont> m_selectedFont;
    std::shared_ptr<UIColor> m_selectedColor;
};

} // namespace UIKit
