/*
 * Shows one photo in the picker's grid, with a drawn tick laid over its corner. create builds the
 * image and tick views once, and the overrides then adjust them as the cell is selected, reused or
 * resized. thumbnailRequest ties the cell to the latest image asked for, so that the picker can
 * drop an answer that comes too late.
 */
#include "platform/shell/LibraryPhotoCell.h"

#include "platform/uikit/UIGraphicsContext.h"

#include <cairo.h>

namespace Shell {

namespace {

constexpr UIKit::CGFloat tickSide = 24;

// A white tick on a blue disc with a white ring.
class TickView : public UIKit::UIView {
public:
    static std::shared_ptr<TickView> create() { return std::shared_ptr<TickView>(new TickView()); }

    void draw(UIKit::CGRect rect) override
    {
        auto* context = UIKit::UIGraphicsGetCurrentContext();
        if (!context)
            return;
        cairo_t* cr = context->cairo();
        double radius = rect.width() / 2;
        // The radius is drawn in by 1 so that the outer half of the 1.5 wide ring, 0.75, stays
        // inside the view.
        cairo_arc(cr, rect.midX(), rect.midY(), radius - 1, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0, 0.48, 1);
        // Keeps the circle as the current path for the ring's stroke below.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // In a 24 point view the tick runs through (6.6, 12.6), (10.2, 16.2) and (17.4, 8.4).
        cairo_move_to(cr, rect.minX() + radius * 0.55, rect.midY() + radius * 0.05);
        cairo_line_to(cr, rect.minX() + radius * 0.85, rect.midY() + radius * 0.35);
        cairo_line_to(cr, rect.minX() + radius * 1.45, rect.midY() - radius * 0.3);
        cairo_stroke(cr);
    }

private:
    TickView()
        : UIView(UIKit::CGRect { 0, 0, tickSide, tickSide })
    { }
};

} // namespace

std::shared_ptr<LibraryPhotoCell> LibraryPhotoCell::create(const UIKit::CGRect& frame)
{
    auto cell = std::shared_ptr<LibraryPhotoCell>(new LibraryPhotoCell(frame));
    // setSelected and layoutSubviews use both subviews unchecked, so a cell must not be handed out
    // before this.
    cell->setUp();
    return cell;
}

LibraryPhotoCell::LibraryPhotoCell(const UIKit::CGRect& frame)
    : UICollectionViewCell(frame)
{ }

void LibraryPhotoCell::setUp()
{
    m_imageView = UIKit::UIImageView::create(contentView()->bounds());
    m_imageView->contentMode = UIKit::UIViewContentMode::scaleAspectFill;
    m_imageView->setClipsToBounds(true);
    m_imageView->setBackgroundColor(UIKit::UIColor::create(0.9, 1));
    contentView()->addSubview(m_imageView);
    m_tick = TickView::create();
    m_tick->setHidden(true);
    // Added after the image view, so the tick lies on top of it.
    contentView()->addSubview(m_tick);
}

void LibraryPhotoCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    m_tick->setHidden(!selected);
    m_imageView->setAlpha(selected ? 0.75 : 1);
}

void LibraryPhotoCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    m_imageView->setImage(nullptr);
    // The picker numbers its requests from 1, so 0 matches no answer still on its way.
    thumbnailRequest = 0;
}

void LibraryPhotoCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    UIKit::CGRect bounds = contentView()->bounds();
    m_imageView->setFrame(bounds);
    // Keeps 4 points from the right and bottom edges: in a cell 96 wide the tick starts at 68.
    m_tick->setFrame({ bounds.maxX() - tickSide - 4, bounds.maxY() - tickSide - 4, tickSide, tickSide });
}

} // namespace Shell
