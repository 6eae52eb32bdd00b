/*
 * Stacks a cell's views from back to front as background, selected background and content view,
 * and keeps each at the cell's full bounds. The setters for views and states all end in
 * updateBackgrounds, the one place that decides whether the selected background shows.
 */
#include "platform/uikit/Lists/UICollectionViewCell.h"

namespace UIKit {

std::shared_ptr<UICollectionViewCell> UICollectionViewCell::create(const CGRect& frame)
{
    return std::shared_ptr<UICollectionViewCell>(new UICollectionViewCell(frame));
}

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UICollectionReusableView(frame)
{
    m_contentView = UIView::create(bounds());
    m_contentView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(m_contentView);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    // The parameter holds its own reference, so setting the same view again removes it and safely
    // puts it back.
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        insertSubview(m_backgroundView, 0);
    }
    updateBackgrounds();
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setFrame(bounds());
        // Index 1 is just above the background at index 0; without a background it goes to 0.
        // Either way it stays behind the content view.
        insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
    }
    updateBackgrounds();
}

void UICollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds()
{
    // Either state is enough to show it. The plain background is never hidden, only covered.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void UICollectionViewCell::prepareForReuse()
{
    UICollectionReusableView::prepareForReuse();
    // Going through the virtual setters lets a subclass that restyles in them undo its styling
    // too.
    setHighlighted(false);
    setSelected(false);
}

void UICollectionViewCell::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    CGRect rect = bounds();
    m_contentView->setFrame(rect);
    if (m_backgroundView)
        m_backgroundView->setFrame(rect);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(rect);
}

} // namespace UIKit
