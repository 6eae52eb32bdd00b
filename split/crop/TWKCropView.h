#pragma once

// The crop rectangle over the photo. Its crop lines are the split's grid (rows - 1 horizontal and
// columns - 1 vertical lines, on the borders of the slides); a gradient frame marks its edge, four
// corner marks sit in its corners, and a fixed guide of grid lines shows while the photo turns. It
// takes no touches: its owner sets its size and its line counts.
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/UIView.h"
#include "split/crop/TWKCropCornerView.h"
#include "split/crop/TWKCropGridLine.h"
#include "split/crop/TWKCropLine.h"

#include <memory>
#include <vector>

namespace Kasels {

class TWKCropView : public UIKit::UIView {
public:
    enum class LinePlacement {
        horizontal,
        vertical,
    };

    static std::shared_ptr<TWKCropView> create(
        const UIKit::CGRect& frame, UIKit::CGFloat cornerBorderWidth, UIKit::CGFloat cornerBorderLength);

    // The current gradient frame, replaced at every layout pass.
    std::shared_ptr<UIKit::CAGradientLayer> borderLayer;

    int numberOfHorizontalCropLines() const { return m_numberOfHorizontalCropLines; }
    // Rebuilds the horizontal crop lines, also when the count is unchanged.
    void setNumberOfHorizontalCropLines(int);
    int numberOfVerticalCropLines() const { return m_numberOfVerticalCropLines; }
    void setNumberOfVerticalCropLines(int);
    std::vector<std::shared_ptr<TWKCropLine>> horizontalCropLines;
    std::vector<std::shared_ptr<TWKCropLine>> verticalCropLines;
    // Made on first read: one line at half the height; two at a third and two thirds of the width.
    const std::vector<std::shared_ptr<TWKCropGridLine>>& horizontalGridLines();
    const std::vector<std::shared_ptr<TWKCropGridLine>>& verticalGridLines();

    UIKit::CGFloat cornerBorderLength { 22 };
    UIKit::CGFloat cornerBorderWidth { 2 };
    // Whether the next show of a set of lines fades it in; every show and dismiss ends at alpha 0.5.
    bool isCropLinesDismissed { true };
    bool isGridLinesDismissed { true };

    // `count` new lines of the view's class added to the crop view; line i of n is centred at
    // i / (n + 1) of the side, one point thick, across the whole rectangle. In creation order.
    template <class Line>
    std::vector<std::shared_ptr<Line>> makeCropLines(int count, LinePlacement placement)
    {
        std::vector<std::shared_ptr<Line>> lines;
        for (int i = 1; i <= count; ++i) {
            auto line = Line::create();
            placeLine(*line, placement, 2.0 * i / (count + 1));
            lines.push_back(line);
        }
        return lines;
    }

    void setupCropLines();
    void setCropLinesAlpha();
    void setGridLinesAlpha();
    void showCropLines(bool animated);
    void dismissCropLines();
    void showGridLines(bool animated);
    void dismissGridLines();

    void layoutSubviews() override;

protected:
    explicit TWKCropView(const UIKit::CGRect& frame);

private:
    void setupCropView();
    void rebuildCropLines(LinePlacement);
    void placeLine(UIKit::UIView& line, LinePlacement, double multiplier);
    // Shows or dismisses one set of lines: its dismissed flag and what sets its alpha.
    void showLines(bool TWKCropView::*dismissed, void (TWKCropView::*setAlpha)(), bool animated);
    void dismissLines(bool TWKCropView::*dismissed, void (TWKCropView::*setAlpha)());

    int m_numberOfHorizontalCropLines { 0 };
    int m_numberOfVerticalCropLines { 2 };
    std::vector<std::shared_ptr<TWKCropGridLine>> m_horizontalGridLines;
    std::vector<std::shared_ptr<TWKCropGridLine>> m_verticalGridLines;
};

} // namespace Kasels
