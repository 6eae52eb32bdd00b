/*
 * Runs a full-screen grid in which the user ticks photos, and hands the resulting identifiers to a
 * callback. The ticks live in the collection view's own selection: viewDidLoad seeds it from the
 * initial choice, and the title and the final answer are both read back from it. Thumbnails are
 * decoded on a background queue and set on the main one, with a request number guarding against
 * reused cells. Both header buttons end in finish, which lets only the first answer through.
 */
#include "platform/shell/LimitedLibraryPicker.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/LibraryPhotoCell.h"
#include "platform/shell/PickerGridLayout.h"
#include "platform/shell/SheetHeader.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace Shell {

using UIKit::CGFloat;

namespace {

constexpr const char* cellIdentifier = "LibraryPhoto";
constexpr int columns = 4;
constexpr CGFloat spacing = 2;
constexpr CGFloat footerHeight = 50;

// The system reads the photo's file itself, as the picker may list photos the application cannot
// see yet. The thumbnail's shorter side fills a cell; null for videos and unreadable files.
std::shared_ptr<CoreGraphics::CGImage> thumbnailOf(const std::filesystem::path& file, std::size_t shortSide)
{
    auto source = ImageIO::CGImageSource::createWithURL(file);
    if (!source || source->getCount() == 0)
        return nullptr;
    // At least 1, as it divides below.
    auto shorter = std::max<std::size_t>(1, std::min(source->pixelWidth(), source->pixelHeight()));
    auto longer = std::max(source->pixelWidth(), source->pixelHeight());
    // `side` is meant for the longer side. For 4000 x 3000 pixels and a cell of 200 it is 4000 *
    // 200 / 3000 + 1 = 267, the 1 making up for the integer division. The cap of 8 cells bounds
    // very long pictures: 10000 x 500 would ask for 4001 and gets 1600.
    std::size_t side = std::min(longer * shortSide / shorter + 1, 8 * shortSide);
    return source->createThumbnailAtIndex(0, { side, true });
}

} // namespace

std::shared_ptr<LimitedLibraryPicker> LimitedLibraryPicker::create(std::vector<std::shared_ptr<Photos::PHAsset>> library,
    std::vector<std::string> selected, Answer answer, bool offersSettings)
{
    return std::shared_ptr<LimitedLibraryPicker>(
        new LimitedLibraryPicker(std::move(library), std::move(selected), std::move(answer), offersSettings));
}

LimitedLibraryPicker::LimitedLibraryPicker(std::vector<std::shared_ptr<Photos::PHAsset>> library,
    std::vector<std::string> selected, Answer answer, bool offersSettings)
    : m_library(std::move(library))
    , m_initialSelection(std::move(selected))
    , m_answer(std::move(answer))
    , m_offersSettings(offersSettings)
{
    modalPresentationStyle = UIKit::UIModalPresentationStyle::fullScreen;
}

void LimitedLibraryPicker::viewDidLoad()
{
    auto self = std::dynamic_pointer_cast<LimitedLibraryPicker>(shared_from_this());
    // The picker owns the header and the header its callbacks, so capturing a strong pointer there
    // would keep the picker alive for good.
    std::weak_ptr<LimitedLibraryPicker> weak = self;
    view()->setBackgroundColor(UIKit::UIColor::systemBackground());

    // The first callback answers the current ticks, the second the untouched initial list,
    // including identifiers that match no photo in the library.
    m_header = SheetHeader::create(
        [weak] {
            if (auto picker = weak.lock())
                picker->finish(picker->selectedLocalIdentifiers());
        },
        [weak] {
            if (auto picker = weak.lock())
                picker->finish(picker->m_initialSelection);
        });
    view()->addSubview(m_header);
    if (m_offersSettings) {
        // Under limited access the application's settings page is the way to all photos or none.
        m_settingsButton = UIKit::UIButton::create(UIKit::UIButton::ButtonType::system);
        m_settingsButton->setTitle(settingsTitle, UIKit::UIControl::State::normal);
        m_settingsButton->setBackgroundColor(UIKit::UIColor::create(0.97, 1));
        m_settingsButton->addAction(
            [](UIKit::UIControl&) {
                if (auto url = Foundation::URL::fromString(UIKit::UIApplication::openSettingsURLString))
                    UIKit::UIApplication::shared()->open(*url);
            },
            UIKit::UIControl::Event::touchUpInside);
        view()->addSubview(m_settingsButton);
    }

    m_collectionView = UIKit::UICollectionView::create({}, PickerGridLayout::create(columns, spacing));
    m_collectionView->setBackgroundColor(UIKit::UIColor::systemBackground());
    m_collectionView->allowsMultipleSelection = true;
    m_collectionView->registerClass<LibraryPhotoCell>(cellIdentifier);
    m_collectionView->setDataSource(self);
    m_collectionView->setDelegate(self);
    view()->addSubview(m_collectionView);
    // Loaded before the loop below, so that the items exist when they are selected.
    m_collectionView->reloadData();
    // Identifiers are matched against the library, and those not found in it get no tick.
    for (std::size_t i = 0; i < m_library.size(); ++i) {
        if (std::find(m_initialSelection.begin(), m_initialSelection.end(), m_library[i]->localIdentifier)
            != m_initialSelection.end())
            m_collectionView->selectItem(UIKit::IndexPath(static_cast<int>(i), 0), false, 0);
    }
    updateTitle();
}

void LimitedLibraryPicker::viewDidLayoutSubviews()
{
    UIKit::CGRect bounds = view()->bounds();
    CGFloat top = view()->safeAreaInsets().top;
    // Stacks the header, the grid and, if there is one, the settings band. With a bottom inset of
    // 34 the band is 50 + 34 = 84 high and the grid ends where it begins; without a button the
    // grid reaches the bottom edge.
    m_header->place(top, bounds.width());
    CGFloat bottom = 0;
    if (m_settingsButton) {
        // The band runs to the foot of the screen; its title keeps above the home indicator.
        CGFloat inset = view()->safeAreaInsets().bottom;
        bottom = footerHeight + inset;
        m_settingsButton->setFrame({ 0, bounds.height() - bottom, bounds.width(), bottom });
        m_settingsButton->setContentEdgeInsets({ 0, 0, inset, 0 });
    }
    m_collectionView->setFrame(
        { 0, top + SheetHeader::barHeight, bounds.width(), bounds.height() - top - SheetHeader::barHeight - bottom });
}

std::vector<std::string> LimitedLibraryPicker::selectedLocalIdentifiers() const
{
    // Before the view has loaded there is no grid, and the result is empty rather than the initial
    // selection.
    auto selected = m_collectionView ? m_collectionView->indexPathsForSelectedItems() : std::vector<UIKit::IndexPath> {};
    // Sorting the index paths gives the library's order, whatever order the ticks were made in.
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> identifiers;
    for (const auto& indexPath : selected) {
        if (indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < m_library.size())
            identifiers.push_back(m_library[static_cast<std::size_t>(indexPath.item())]->localIdentifier);
    }
    return identifiers;
}

int LimitedLibraryPicker::numberOfItemsInSection(UIKit::UICollectionView&, int)
{
    return static_cast<int>(m_library.size());
}

std::shared_ptr<UIKit::UICollectionViewCell> LimitedLibraryPicker::cellForItemAt(
    UIKit::UICollectionView& collectionView, const UIKit::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell<LibraryPhotoCell>(cellIdentifier, indexPath);
    const auto& asset = m_library.at(static_cast<std::size_t>(indexPath.item()));
    cell->accessibilityIdentifier = asset->localIdentifier;
    // The cell's width in pixels, rounded up: 96 points at scale 3 ask for 288.
    auto pixels = static_cast<std::size_t>(std::ceil(cell->bounds().width() * UIKit::UIScreen::main()->scale()));
    // Looked up before the work is queued, so the background block gets a plain path and touches
    // neither the library nor the cell.
    auto file = Photos::PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*asset->record());
    // Weak, so a slow read does not keep a discarded cell alive.
    std::weak_ptr<LibraryPhotoCell> weakCell = cell;
    int request = ++m_thumbnailRequests;
    // Set before the work is queued. When the cell is dequeued for another photo it gets a higher
    // number, and the older answer no longer matches.
    cell->thumbnailRequest = request;
    Foundation::DispatchQueue::global().async([weakCell, request, file, pixels] {
        auto image = thumbnailOf(file, pixels);
        Foundation::DispatchQueue::main().async([weakCell, request, image] {
            auto cell = weakCell.lock();
            // A reused cell shows another photo by now.
            if (cell && image && cell->thumbnailRequest == request)
                cell->imageView()->setImage(UIKit::UIImage::create(image));
        });
    });
    return cell;
}

void LimitedLibraryPicker::didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&)
{
    updateTitle();
}

void LimitedLibraryPicker::didDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&)
{
    updateTitle();
}

void LimitedLibraryPicker::updateTitle()
{
    // Counts the grid's selection, so it has to run after each change to it. The header must exist
    // by then.
    auto count = m_collectionView ? m_collectionView->indexPathsForSelectedItems().size() : 0;
    m_header->titleLabel()->setText(count == 0 ? std::string("Select Photos") : std::to_string(count) + " Selected");
}

void LimitedLibraryPicker::finish(std::vector<std::string> identifiers)
{
    // Taken out and cleared before it is called, so a second tap, or a call back into finish from
    // the answer itself, finds nothing and returns.
    auto answer = std::move(m_answer);
    m_answer = nullptr;
    if (!answer)
        return;
    // Answered before the picker goes, so the screen it uncovers already finds the new access when
    // it appears again.
    answer(std::move(identifiers));
    dismiss(true);
}

} // namespace Shell
