// The panels' small cells: the ruler's tick for a degree, the grid picture and its size, the grid
// cell's look by selection, and the watermark corners, one lit at a time, each tap reported.
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/ViewRenderer.h"
#include "split/edit/Cells/EditCopyrightTableViewCell.h"
#include "split/edit/Cells/EditGridCollectionViewCell.h"
#include "split/edit/Cells/EditRotationCollectionViewCell.h"

#include <gtest/gtest.h>

using namespace Kasels;
using namespace UIKit;

TEST(PanelCells, RulerTickByDegree)
{
    struct Case {
        int degree;
        bool hidden;
        double size;
        std::string label;
    };
    // One cell serves all the cases, as a reused cell would, so each update must also undo the
    // last: going from 30 to 12 has to clear the label and shrink the tick from 4 to 2.
    auto cell = EditRotationCollectionViewCell::create({ 0, 0, 4, 100 });
    // Multiples of ten get a large labelled tick, other even degrees a small bare one, and odd
    // degrees are hidden. The negative cases check that the sign doesn't upset this.
    for (auto c : std::vector<Case> { { 0, false, 4, "0" }, { -40, false, 4, "-40" }, { 30, false, 4, "30" },
             { 12, false, 2, "" }, { -44, false, 2, "" }, { -45, true, 2, "" }, { 7, true, 2, "" } }) {
        cell->degree = c.degree;
        cell->updateTick();
        EXPECT_EQ(cell->view->isHidden(), c.hidden) << c.degree;
        EXPECT_EQ(cell->viewSizeConstraint->constant(), c.size) << c.degree;
        // A radius of half the size rounds the tick's ends fully: 2 for a large tick, 1 for a
        // small one.
        EXPECT_EQ(cell->view->layer()->cornerRadius(), c.size / 2) << c.degree;
        EXPECT_EQ(cell->labelView->text(), c.label) << c.degree;
    }
}

TEST(PanelCells, GridIconSizeAndLookBySelection)
{
    auto cell = EditGridCollectionViewCell::create({ 0, 0, 60, 120 });
    struct Case {
        std::shared_ptr<KaselGridType> type;
        double width;
        double height;
    };
    // The sizes fit squares of 4 with gaps of 4 across and 3 down: three columns make 3*4 + 2*4 =
    // 20, five make 36, and three rows make 3*4 + 2*3 = 18.
    for (auto& c : std::vector<Case> { { KaselGridType::create(1, 3, false), 20, 4 },
             { KaselGridType::create(2, 3, false), 20, 11 }, { KaselGridType::create(3, 3, false), 20, 18 },
             { KaselGridType::create(1, 5, false), 36, 4 } }) {
        cell->gridIconView->gridType = c.type;
        cell->gridIconView->updateIconSize();
        EXPECT_EQ(cell->gridIconView->widthConstraint->constant(), c.width) << c.type->gridName();
        EXPECT_EQ(cell->gridIconView->heightConstraint->constant(), c.height) << c.type->gridName();
    }
    cell->setSelected(true);
    EXPECT_TRUE(cell->gridIconView->isSelected);
    EXPECT_EQ(cell->gradientView->alpha(), 1);
    EXPECT_EQ(cell->labelView->textColor(), UIColor::black());
    cell->setSelected(false);
    EXPECT_FALSE(cell->gridIconView->isSelected);
    EXPECT_EQ(cell->gradientView->alpha(), 0);

    // A 3x3 icon holds exactly nine bright squares when selected.
    auto icon = KaselGridIconView::create({ 0, 0, 20, 18 });
    icon->gridType = KaselGridType::create(3, 3, false);
    icon->isSelected = true;
    // At scale 1 a pixel is a point, so the loops below can use the icon's own coordinates.
    auto image = ViewRenderer::render(*icon, 1);
    int lit = 0;
    // Looks at one pixel inside each square, with columns repeating every 8 and rows every 7: x is
    // 2, 10 or 18 and y is 2, 9 or 16. That makes nine samples, so a count of 9 means every square
    // is nearly opaque; the gaps are not sampled.
    for (std::size_t y = 0; y < 18; ++y)
        for (std::size_t x = 0; x < 20; ++x)
            lit += image->pixel(x, y).alpha > 200 && (x % 8 == 2) && (y % 7 == 2);
    EXPECT_EQ(lit, 9);
}

namespace {
// Keeps the reported corners in order, repeats included.
struct CornerRecorder : EditCopyrightTableViewCellDelegate {
    std::vector<std::string> corners;
    void copyrightPositionSelected(EditCopyrightPosition corner) override { corners.push_back(rawValue(corner)); }
};
} // namespace

TEST(PanelCells, WatermarkCornersLightOneAndReportEveryTap)
{
    // Must come before the nib is created by this name below.
    EditCopyrightTableViewCell::registerNib();
    auto cell = std::dynamic_pointer_cast<EditCopyrightTableViewCell>(
        UINib::create("EditCopyrightTableViewCell")->instantiate().front());
    ASSERT_TRUE(cell);
    auto recorder = std::make_shared<CornerRecorder>();
    cell->delegate = recorder;
    // Joins the names of all lit corners, so two lit at once would read like "TLBR" and a match
    // with a single name also proves the other three dark.
    auto lit = [&] {
        std::string names;
        for (auto& [name, view] : std::vector<std::pair<std::string, std::shared_ptr<KaselGradientView>>> {
                 { "TL", cell->topLeftView }, { "TR", cell->topRightView }, { "BR", cell->bottomRightView },
                 { "BL", cell->bottomLeftView } })
            names += view->isGradientEnabled ? name : "";
        return names;
    };
    EXPECT_EQ(cell->position(), EditCopyrightPosition::topLeft);
    EXPECT_EQ(lit(), "TL");
    cell->bottomRight(*UIControl::create());
    EXPECT_EQ(lit(), "BR");
    // Tapping the corner that is already chosen must still be reported, hence two equal entries at
    // the end.
    cell->bottomRight(*UIControl::create());
    // Setting the position from code moves the light but tells the delegate nothing, so "topRight"
    // is missing from the recorded corners.
    cell->setPosition(EditCopyrightPosition::topRight);
    EXPECT_EQ(lit(), "TR");
    EXPECT_EQ(recorder->corners, (std::vector<std::string> { "bottomRight", "bottomRight" }));
}
