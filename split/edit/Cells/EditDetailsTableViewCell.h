#pragma once

// The camera details row: lens, exposure, focal length, ISO, pixel size and file size, read only.
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class Kasel;

class EditDetailsTableViewCell : public UIKit::UITableViewCell {
public:
    // Registers the nib "EditDetailsTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditDetailsTableViewCell> create(const std::string& reuseIdentifier = "Details");

    std::shared_ptr<UIKit::UILabel> lensLabel;
    std::shared_ptr<UIKit::UILabel> exposureLabel;
    std::shared_ptr<UIKit::UILabel> focalLabel;
    std::shared_ptr<UIKit::UILabel> isoLabel;
    std::shared_ptr<UIKit::UILabel> dimensionsLabel;
    std::shared_ptr<UIKit::UILabel> filesizeLabel;

    void awakeFromNib() override;
    // Shows the split's camera details.
    void fill(const Kasel&);

protected:
    explicit EditDetailsTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
