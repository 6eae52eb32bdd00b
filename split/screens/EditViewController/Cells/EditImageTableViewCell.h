#pragma once

// The row with the split's whole picture.
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UIImageView.h"

namespace Kasels {

class EditImageTableViewCell : public UIKit::UITableViewCell {
public:
    // The picture's margins in the row: the row is the picture's height plus twice `verticalInset`.
    static constexpr UIKit::CGFloat horizontalInset = 7;
    static constexpr UIKit::CGFloat verticalInset = 20;

    // The cell as the edit screen's table holds it.
    static std::shared_ptr<UIKit::UINib> prototype();
    static std::shared_ptr<EditImageTableViewCell> create(const std::string& reuseIdentifier = "LargeImage");

    std::shared_ptr<UIKit::UIImageView> largeImageView;

    void awakeFromNib() override;

protected:
    explicit EditImageTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
