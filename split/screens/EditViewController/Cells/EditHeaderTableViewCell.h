#pragma once

// A section title of the edit screen ("Exports", "Details").
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class EditHeaderTableViewCell : public UIKit::UITableViewCell {
public:
    // The cell as the edit screen's table holds it.
    static std::shared_ptr<UIKit::UINib> prototype();
    static std::shared_ptr<EditHeaderTableViewCell> create(const std::string& reuseIdentifier = "Header");

    std::shared_ptr<UIKit::UILabel> titleLabel;

    void awakeFromNib() override;

protected:
    explicit EditHeaderTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
