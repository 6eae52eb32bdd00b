// Scrolling a long list as the screen does: a 1,000-row table of self-sizing rows (wrapping labels of
// one to four lines, measured as they come into view) scrolled by 10,000 points in steps of 10, laid
// out and drawn each step into a phone-sized surface at 2x. Prints the time per frame (mean, median,
// 95th percentile, worst) for layout alone and for layout with drawing, the same with rows sized by
// their constraints, and for a grid of 1,000 collection items. With an argument, writes the last frame there
// as PNG.
//
// Run: build-x/bench/uikit-lists/uikit_lists_bench [frame.png]
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/ViewRenderer.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

using namespace UIKit;
using Clock = std::chrono::steady_clock;

namespace {

// These are points, not pixels: at a scale of 2 the drawing surface in main comes to 750 by 1334
// pixels.
constexpr CGFloat width = 375;
constexpr CGFloat height = 667;
constexpr CGFloat scale = 2;

// A row with a title and a wrapping caption, sized from its text.
class CaptionCell : public UITableViewCell {
public:
    // The constructor is private, which std::make_shared could not reach, so the cell is allocated
    // with new and handed straight to its shared pointer.
    static std::shared_ptr<CaptionCell> create(CellStyle style, const std::string& identifier)
    {
        return std::shared_ptr<CaptionCell>(new CaptionCell(style, identifier));
    }
    std::shared_ptr<UILabel> title = UILabel::create();
    std::shared_ptr<UILabel> caption = UILabel::create();

    // The width is read from the content view after the base class has had its pass. Margins of 16
    // on both sides leave 343 points of text in a 375-point row. The caption starts at 14 +
    // titleHeight: the top margin of 10, the title, and a gap of 4.
    void layoutSubviews() override
    {
        UITableViewCell::layoutSubviews();
        CGFloat inner = contentView()->bounds().width() - 32;
        CGFloat titleHeight = title->sizeThatFits({ inner, 0 }).height;
        title->setFrame({ 16, 10, inner, titleHeight });
        caption->setFrame({ 16, 14 + titleHeight, inner, caption->sizeThatFits({ inner, 0 }).height });
    }
    // This must add up to what layoutSubviews places: 24 is the top margin of 10, the gap of 4 and
    // a bottom margin of 10. Changing an offset there without changing the sum here cuts the
    // caption off or leaves a gap. Only the proposed width counts; the proposed height is ignored.
    CGSize sizeThatFits(CGSize size) const override
    {
        CGFloat inner = size.width - 32;
        return { size.width,
            title->sizeThatFits({ inner, 0 }).height + caption->sizeThatFits({ inner, 0 }).height + 24 };
    }

private:
    CaptionCell(CellStyle style, const std::string& identifier)
        : UITableViewCell(style, identifier)
    {
        title->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        caption->setFont(UIFont::systemFont(15));
        caption->setTextColor(UIColor::secondaryLabel());
        // Zero means no limit on lines. With the default of one line the captions would not wrap
        // and the rows would all come out equally high.
        caption->setNumberOfLines(0);
        contentView()->addSubview(title);
        contentView()->addSubview(caption);
    }
};

// The same row laid out by constraints, so each new row is measured by the layout engine.
class ConstrainedCaptionCell : public UITableViewCell {
public:
    static std::shared_ptr<ConstrainedCaptionCell> create(CellStyle style, const std::string& identifier)
    {
        return std::shared_ptr<ConstrainedCaptionCell>(new ConstrainedCaptionCell(style, identifier));
    }
    std::shared_ptr<UILabel> title = UILabel::create();
    std::shared_ptr<UILabel> caption = UILabel::create();

private:
    ConstrainedCaptionCell(CellStyle style, const std::string& identifier)
        : UITableViewCell(style, identifier)
    {
        title->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        caption->setFont(UIFont::systemFont(15));
        caption->setNumberOfLines(0);
        // A wrapping label can only give its height for a known width, so it is told 343 points,
        // the same width the side constraints below leave it in a 375-point table.
        caption->setPreferredMaxLayoutWidth(width - 32);
        // The autoresizing mask has to be switched off, or constraints made from it would conflict
        // with those below. The labels also join the content view before activation, since a
        // constraint needs its views to share an ancestor.
        for (auto& label : { title, caption }) {
            label->translatesAutoresizingMaskIntoConstraints = false;
            contentView()->addSubview(label);
        }
        auto content = contentView();
        // The vertical constraints form an unbroken chain from the top of the content view to its
        // bottom, which is what lets the engine derive the row height: 10 + title + 4 + caption +
        // 10, the same total as in CaptionCell. Without the last one the height would be
        // undetermined.
        NSLayoutConstraint::activate({ title->topAnchor().constraintEqualTo(content->topAnchor(), 10),
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            title->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -16),
            caption->topAnchor().constraintEqualTo(title->bottomAnchor(), 4),
            caption->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            caption->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -16),
            caption->bottomAnchor().constraintEqualTo(content->bottomAnchor(), -10) });
    }
};

// One object serves each table main builds, and `constrained` is read whenever a cell is asked
// for, so the flag must be right before a table is laid out or scrolled.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    bool constrained { false };
    std::vector<std::string> captions;
    Rows()
    {
        const std::string words = "a panorama cut into slides of one post, with its place, its date and the "
                                  "watermark in a corner, ";
        // Row numbers repeat in a cycle of four: row 0 gets the words once, row 3 four times, row
        // 4 once again. Neighbouring rows therefore differ in height, and a height measured for
        // one cannot stand in for the next.
        for (int row = 0; row < 1000; ++row) {
            std::string caption;
            for (int part = 0; part <= row % 4; ++part)
                caption += words;
            captions.push_back(caption);
        }
    }
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(captions.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& indexPath) override
    {
        auto title = "Split " + std::to_string(indexPath.row() + 1);
        const auto& text = captions[static_cast<std::size_t>(indexPath.row())];
        // The two identifiers must match those registered in makeTable. Keeping them apart also
        // keeps a recycled cell of one class from being asked for as the other.
        if (constrained) {
            auto cell = table.dequeueReusableCell<ConstrainedCaptionCell>("Constrained", indexPath);
            cell->title->setText(title);
            cell->caption->setText(text);
            return cell;
        }
        auto cell = table.dequeueReusableCell<CaptionCell>("Caption", indexPath);
        // A recycled cell still holds the texts of an earlier row, so both are set each time.
        cell->title->setText(title);
        cell->caption->setText(text);
        return cell;
    }
};

// Supplies the grid's items; the identifier "Tile" has to match the one main registers.
class Tiles : public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    int numberOfItemsInSection(UICollectionView&, int) override { return 1000; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(
        UICollectionView& view, const IndexPath& indexPath) override
    {
        auto cell = view.dequeueReusableCell("Tile", indexPath);
        // The colour follows the item number, so it is set on each request, as a recycled tile may
        // come from an item of the other parity.
        cell->contentView()->setBackgroundColor(
            indexPath.item() % 2 ? UIColor::systemGray5() : UIColor::systemGray6());
        cell->layer()->setCornerRadius(6);
        // Clipping to the rounded corners is part of the load being measured.
        cell->setClipsToBounds(true);
        return cell;
    }
};

struct Timing {
    std::vector<double> frames;

    // Sorts a copy, so `frames` stays in scrolling order. At least one frame is needed, as the
    // last element is read. With 1,000 frames the median is element 500, the upper of the two
    // middle ones, and the 95th percentile is element 950.
    void report(const char* what) const
    {
        auto sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
        std::printf("%-44s mean %6.3f ms  median %6.3f  p95 %6.3f  worst %6.3f  (%zu frames)\n", what, mean,
            sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back(), sorted.size());
    }
};

// Elapsed milliseconds with their fraction; the steady clock is not moved by changes to the system
// time.
double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Scrolls `list` by 10,000 points in steps of 10; each step is laid out and, with a surface, drawn.
Timing scroll(const std::shared_ptr<UIView>& window, UIScrollView& list, cairo_t* cr)
{
    Timing timing;
    // Starting at 1 gives offsets from 10 to 10,000, so on a fresh list even the first frame has
    // moved.
    for (int step = 1; step <= 1000; ++step) {
        auto start = Clock::now();
        list.setContentOffset({ 0, static_cast<CGFloat>(step * 10) });
        window->layoutIfNeeded();
        // The surface is cleared first, or translucent parts would build up over earlier frames.
        // The save and restore confine the clear operator to this step and keep the caller's 2x
        // scale. Clearing counts towards the frame's time.
        if (cr) {
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_restore(cr);
            ViewRenderer::renderRoot(cr, *window->layer());
        }
        timing.frames.push_back(since(start));
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    auto* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width * scale), static_cast<int>(height * scale));
    cairo_t* cr = cairo_create(surface);
    // Views draw in points; this scale turns them into the surface's pixels.
    cairo_scale(cr, scale, scale);

    auto rows = std::make_shared<Rows>();
    // Both cell classes are registered, as `rows` decides later which one is used. The closing
    // layout pass builds the first screenful, so that cost falls outside the timed frames. The
    // window is returned along with the table because scroll lays out and draws from it.
    auto makeTable = [&] {
        auto window = UIView::create({ 0, 0, width, height });
        window->setBackgroundColor(UIColor::white());
        auto table = UITableView::create(window->bounds());
        table->registerClass<CaptionCell>("Caption");
        table->registerClass<ConstrainedCaptionCell>("Constrained");
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
        return std::pair { window, table };
    };
    {
        // Fonts, glyph caches and the first measurements warm up.
        auto [window, table] = makeTable();
        scroll(window, *table, cr);
    }
    {
        auto [window, table] = makeTable();
        scroll(window, *table, nullptr).report("table, 1,000 self-sizing rows: layout");
    }
    // This pair stays in the outer scope, because the PNG at the end is drawn from it.
    auto [window, table] = makeTable();
    scroll(window, *table, cr).report("table, 1,000 self-sizing rows: layout + draw 2x");
    std::printf("  content height after the scroll: %.0f points, %zu cells on screen\n",
        table->contentSize().height, table->visibleCells().size());
    {
        // Set before makeTable, whose layout pass already asks for cells.
        rows->constrained = true;
        auto [constrainedWindow, constrainedTable] = makeTable();
        scroll(constrainedWindow, *constrainedTable, cr)
            .report("table, rows sized by constraints: layout + draw 2x");
        std::printf(
            "  content height after the scroll: %.0f points\n", constrainedTable->contentSize().height);
        // Put back because the first table shares `rows` and is scrolled again for the PNG.
        rows->constrained = false;
    }

    auto tiles = std::make_shared<Tiles>();
    auto grid = UIView::create({ 0, 0, width, height });
    auto layout = UICollectionViewFlowLayout::create();
    // Three tiles fit across: 3 x 115 + 2 x 5 = 355 of 375 points, while a fourth would need 475.
    // A line takes 120 points, so the scroll passes about 83 lines.
    layout->setItemSize({ 115, 115 });
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    auto collection = UICollectionView::create(grid->bounds(), layout);
    collection->registerClass<UICollectionViewCell>("Tile");
    collection->setDataSource(tiles);
    collection->setDelegate(tiles);
    grid->addSubview(collection);
    grid->layoutIfNeeded();
    scroll(grid, *collection, cr).report("collection, 1,000 tiles: layout + draw 2x");

    if (argc > 1) {
        // The surface holds the grid by now, so the table is scrolled once more, untimed in the
        // output, to leave its last frame there.
        scroll(window, *table, cr);
        cairo_surface_write_to_png(surface, argv[1]);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
