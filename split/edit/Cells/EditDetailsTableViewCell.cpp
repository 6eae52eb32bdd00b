/*
 * Builds a read-only table row of six labels and fills them from one record. The nib maker creates
 * the labels, stores them in the cell's fields and chains them from top to bottom, so that their
 * text gives the row its height. fill writes through those fields, so it needs a cell made by the
 * nib maker, not one fresh from create.
 */
#include "split/edit/Cells/EditDetailsTableViewCell.h"

#include "core/Records/Kasel+Metadata.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

namespace {

// Two columns of three lines: the lens across the top, then exposure and focal length, ISO and
// pixel size, and the file size.
std::vector<std::shared_ptr<UIView>> makeNib()
{
    auto cell = EditDetailsTableViewCell::create();
    auto content = cell->contentView();
    auto makeLabel = [&](CGFloat alpha) {
        auto label = UILabel::create();
        label->setFont(UIFont::systemFont(13));
        label->setTextColor(UIColor::create(1, alpha));
        content->addSubview(label);
        return label;
    };
    cell->lensLabel = makeLabel(0.9);
    cell->exposureLabel = makeLabel(0.6);
    cell->focalLabel = makeLabel(0.6);
    cell->isoLabel = makeLabel(0.6);
    cell->dimensionsLabel = makeLabel(0.6);
    cell->filesizeLabel = makeLabel(0.6);
    // A null second label marks a line whose first label runs the full width between the side
    // insets.
    const std::vector<std::pair<std::shared_ptr<UILabel>, std::shared_ptr<UILabel>>> lines {
        { cell->lensLabel, nullptr },
        { cell->exposureLabel, cell->focalLabel },
        { cell->isoLabel, cell->dimensionsLabel },
        { cell->filesizeLabel, nullptr },
    };
    std::shared_ptr<UIView> above;
    for (auto& [left, right] : lines) {
        left->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalToSuperview().inset(EditCellStyle::sideInset);
            // above is null on the first pass, which starts 12 points down; later lines start 4
            // points below the one before.
            if (above)
                rule.top().equalTo(above->layoutRules().bottom()).offset(4);
            else
                rule.top().equalToSuperview().offset(12);
            if (!right)
                rule.right().equalToSuperview().inset(EditCellStyle::sideInset);
        });
        if (right) {
            right->layoutRules().make([&](LayoutRuleMaker& rule) {
                rule.left().equalTo(content->layoutRules().centerX());
                rule.right().equalToSuperview().inset(EditCellStyle::sideInset);
                // Tied to the left label's top, so the pair starts level while the next line is
                // measured from the left label alone.
                rule.top().equalTo(left);
            });
        }
        above = left;
    }
    // After the loop, above holds the file size label. Pinning it closes the chain from top to
    // bottom, without which the labels could not set the row's height.
    above->layoutRules().make([&](LayoutRuleMaker& rule) { rule.bottom().equalToSuperview().inset(12); });
    return { cell };
}

} // namespace

void EditDetailsTableViewCell::registerNib() { UINib::registerNib("EditDetailsTableViewCell", makeNib); }

std::shared_ptr<EditDetailsTableViewCell> EditDetailsTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditDetailsTableViewCell>(new EditDetailsTableViewCell(reuseIdentifier));
}

EditDetailsTableViewCell::EditDetailsTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{
}

void EditDetailsTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

// Writes all six labels on each call, so a reused row keeps no text from its previous record.
void EditDetailsTableViewCell::fill(const Kasel& kasel)
{
    lensLabel->setText(kasel.lens());
    exposureLabel->setText(kasel.exposure());
    focalLabel->setText(kasel.focal());
    isoLabel->setText(kasel.iso());
    dimensionsLabel->setText(dimensionsText(kasel));
    filesizeLabel->setText(kasel.filesize());
}

} // namespace Kasels
