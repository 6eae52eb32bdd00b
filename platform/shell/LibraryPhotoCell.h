#pragma once

// A square thumbnail of the limited-library picker, with a tick in its corner while selected.
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIImageView.h"

namespace Shell {

class LibraryPhotoCell : public UIKit::UICollectionViewCell {
public:
    static std::shared_ptr<LibraryPhotoCell> create(const UIKit::CGRect& frame);

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return m_imageView; }
    // The thumbnail being read for the cell; 0 when none.
    int thumbnailRequest { 0 };

    void setSelected(bool) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    explicit LibraryPhotoCell(const UIKit::CGRect& frame);

private:
    void setUp();

    std::shared_ptr<UIKit::UIImageView> m_imageView;
    std::shared_ptr<UIKit::UIView> m_tick;
};

} // namespace Shell
