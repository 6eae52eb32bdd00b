/*
 * Builds the row in code, lets its picture be dragged sideways over the delete button, and starts
 * the deletion behind that button. `lastTranslationX` holds the offset at which the picture rests,
 * 0 or `openOffset`: a drag is measured from it, and the end of a drag sets it anew. The button's
 * visibility follows from the offset given to `showOffset` together with `m_dragging`. Pictures
 * come in from outside and are matched by request number.
 */
#include "home/Cells/HomeCollectionViewCell.h"

#include "core/Records/Kasel+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;

std::shared_ptr<HomeCollectionViewCell> HomeCollectionViewCell::create()
{
    auto cell = std::shared_ptr<HomeCollectionViewCell>(new HomeCollectionViewCell(CellStyle::defaultStyle, reuseIdentifier));
    // Both calls ask `sharedView()` for the row in order to register it as a target, so they run
    // after the shared pointer exists and not in the constructor. `awakeFromNib` comes second
    // because it wires the button that `buildViews` makes.
    cell->buildViews();
    cell->awakeFromNib();
    return cell;
}

void HomeCollectionViewCell::buildViews()
{
    selectionStyle = SelectionStyle::none;
    auto content = contentView();

    deleteKaselRowButton = UIButton::create(UIButton::ButtonType::custom);
    deleteKaselRowButton->setBackgroundColor(UIColor::create(0.91, 0.25, 0.3, 1));
    deleteKaselRowButton->setTitleColor(UIColor::white(), UIControl::State::normal);
    deleteKaselRowButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    deleteKaselRowButton->layer()->setCornerRadius(8);
    deleteKaselRowButton->setClipsToBounds(true);
    // A picture that is still loading, or whose photo is gone, does not hide what lies beneath it.
    deleteKaselRowButton->setHidden(true);
    // Added before the picture, so the picture lies above it and covers it while the row is
    // closed.
    content->addSubview(deleteKaselRowButton);

    kaselImageView = UIImageView::create();
    kaselImageView->contentMode = UIViewContentMode::scaleAspectFill;
    kaselImageView->setClipsToBounds(true);
    kaselImageView->layer()->setCornerRadius(8);
    kaselImageView->setBackgroundColor(UIColor::create(1, 1, 1, 0.08));
    // An image view ignores touches by default, and the pan recognizer attached below would then
    // receive none.
    kaselImageView->isUserInteractionEnabled = true;
    content->addSubview(kaselImageView);

    titleLabel = UILabel::create();
    titleLabel->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    titleLabel->setTextColor(UIColor::white());
    content->addSubview(titleLabel);

    // The picture gets no height of its own: it takes what the row leaves after the fixed gaps and
    // the title, so a row of height 260 shows a picture 200 high.
    kaselImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(16);
        rule.left().equalToSuperview().offset(pictureSideInset);
        rule.right().equalToSuperview().offset(-pictureSideInset);
    });
    titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(kaselImageView->layoutRules().bottom()).offset(10);
        rule.left().right().equalTo(kaselImageView);
        rule.height().equalTo(18);
        rule.bottom().equalToSuperview().offset(-16);
    });
    // Inset from the picture's edges, so that no rim of it shows beside a closed picture.
    deleteKaselRowButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(kaselImageView).offset(2);
        rule.bottom().equalTo(kaselImageView).offset(-2);
        rule.right().equalTo(kaselImageView).offset(-2);
        // This gives 80 - 10 = 70. With the right inset of 2 the button starts 72 from the
        // picture's resting right edge, so an open picture, moved by 80, leaves a gap of 8 beside
        // it.
        rule.width().equalTo(-openOffset - 10);
    });

    auto pan = UIPanGestureRecognizer::create();
    auto self = std::static_pointer_cast<HomeCollectionViewCell>(sharedView());
    pan->addTarget(self, &HomeCollectionViewCell::panGestureAction);
    pan->delegate = std::static_pointer_cast<UIGestureRecognizerDelegate>(self);
    kaselImageView->addGestureRecognizer(pan);
}

void HomeCollectionViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
    auto self = std::static_pointer_cast<HomeCollectionViewCell>(sharedView());
    deleteKaselRowButton->addTarget(self, &HomeCollectionViewCell::deleteKaselAction, UIControl::Event::touchUpInside);
    deleteKaselRowButton->setTitle(LocalizedText::delete_(), UIControl::State::normal);
}

void HomeCollectionViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    // Cleared along with the transform, or the next drag on the reused row would be measured as if
    // it were still open.
    lastTranslationX = 0;
    showOffset(0);
}

void HomeCollectionViewCell::showKasel(const std::shared_ptr<Kasel>& shown)
{
    kasel = shown;
    kaselImageView->setImage(nullptr);
    // This also wipes a number stored beforehand, so the number of a new request has to be set
    // after this call.
    currentImageRequestID.reset();
}

void HomeCollectionViewCell::showRequestedImage(std::int32_t requestID, std::shared_ptr<UIImage> image)
{
    // An empty optional differs from every number, so nothing is accepted while no request is
    // awaited. The reset below likewise makes a second result for the same request count as stale.
    if (currentImageRequestID != requestID)
        return;
    currentImageRequestID.reset();
    kaselImageView->setImage(std::move(image));
}

void HomeCollectionViewCell::panGestureAction(UIPanGestureRecognizer& recognizer)
{
    handleRowPan(recognizer);
}

bool HomeCollectionViewCell::gestureRecognizerShouldBegin(UIGestureRecognizer&)
{
    return true;
}

namespace {

CGAffineTransform offsetTransform(CGFloat x)
{
    return x == 0 ? CGAffineTransform::identity() : CGAffineTransform::translation(x, 0);
}

} // namespace

void HomeCollectionViewCell::showOffset(CGFloat x)
{
    kaselImageView->setTransform(offsetTransform(x));
    // A drag that passes through 0 leaves the button as it is; at 0 it is hidden only once no drag
    // is under way.
    if (x != 0)
        deleteKaselRowButton->setHidden(false);
    else if (!m_dragging)
        deleteKaselRowButton->setHidden(true);
}

void HomeCollectionViewCell::handleRowPan(UIPanGestureRecognizer& recognizer)
{
    using State = UIGestureRecognizer::State;
    auto state = recognizer.state();
    // Set before any call to `showOffset`, which reads it.
    m_dragging = state == State::began || state == State::changed;
    if (state == State::changed) {
        CGFloat tx = recognizer.translation(kaselImageView.get()).x;
        // Either way the result stays between -80 and 0. A closed row clamps the drag itself to
        // that range; an open one accepts 0 to 80 to the right and adds its resting offset, so
        // dragging right by 30 shows 30 - 80 = -50.
        CGFloat x = lastTranslationX == 0 ? std::min(std::max(tx, openOffset), CGFloat(0))
                                          : std::min(std::max(tx, CGFloat(0)), -openOffset) + lastTranslationX;
        UIView::performWithoutAnimation([&] { showOffset(x); });
        return;
    }
    if (state != State::ended)
        return;
    // Speed and direction at release decide, not the distance covered. From a closed row, -250
    // opens it, while -50 is below the threshold and closes it again, as does any movement to the
    // right. A fast flick left on an open row closes it too.
    CGFloat vx = recognizer.velocity(kaselImageView.get()).x;
    if (vx > 0)
        lastTranslationX = 0;
    else if (std::abs(vx) >= velocityThreshold)
        lastTranslationX = lastTranslationX == 0 ? openOffset : 0;
    else
        lastTranslationX = 0;
    std::weak_ptr<HomeCollectionViewCell> weak = std::static_pointer_cast<HomeCollectionViewCell>(sharedView());
    UIView::animate(
        settleDuration,
        [weak] {
            if (auto row = weak.lock())
                row->kaselImageView->setTransform(offsetTransform(row->lastTranslationX));
        },
        [weak](bool) {
            // The button stays while the picture slides back over it, and only then goes.
            if (auto row = weak.lock())
                row->showOffset(row->lastTranslationX);
        });
}

void HomeCollectionViewCell::deleteKaselAction()
{
    deleteRowKasel();
}

void HomeCollectionViewCell::deleteRowKasel()
{
    // A second tap while the system still asks about the first deletion would ask again for photos
    // that may be gone by then.
    if (!kasel || m_deletionPending)
        return;
    m_deletionPending = true;
    Foundation::UserDefaults::standard().setBool("DELETING", true);
    std::weak_ptr<HomeCollectionViewCell> weak = std::static_pointer_cast<HomeCollectionViewCell>(sharedView());
    // The default is removed even when the row is gone by then, because only the row's own flag
    // depends on the weak pointer. Both are cleared whether or not the deletion succeeded.
    deleteKasel(kasel, [weak](bool, std::optional<Foundation::Error>) {
        Foundation::UserDefaults::standard().removeObject("DELETING");
        if (auto row = weak.lock())
            row->m_deletionPending = false;
    });
}

} // namespace Kasels
