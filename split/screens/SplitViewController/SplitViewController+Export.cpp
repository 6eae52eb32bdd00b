// The split: render the aligned picture, show it, log the edits, then run the export: slice and
// encode while the source's data is fetched, write the files with their metadata, save them into the
// album, record the split and show the saved tiles.
#include "core/Metadata/ImageFileCache.h"
#include "core/Records/SplitRecordWriter.h"
#include "core/Records/SplitTakeBack.h"
#include "core/Services/KSLAnalytics.h"
#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "split/Export/ExportPictureRendering.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <cmath>
#include <cstdio>

namespace Kasels {

using namespace UIKit;

namespace {

Foundation::DispatchQueue& backgroundQueue()
{
    return Foundation::DispatchQueue::global(Foundation::QualityOfService::background);
}

double secondsSinceReferenceDate()
{
    return Foundation::Date::now().timeIntervalSinceReferenceDate();
}

} // namespace

void SplitViewController::splitPhoto()
{
    auto picture = renderExportImage();
    if (!picture)
        return;
    splitKaselPhotoView->setImage(picture);
    if (auto scrollView = kaselPhotoView()->scrollView())
        splitKaselPhotoView->setFrame(scrollView->convertTo(scrollView->bounds(), view().get()));

    if (!hasRotationChanges && !hasGridChanges && !hasDetailsChanges && !hasCopyrightChanges)
        Cloud::Analytics::logEvent("split_photo_no_edits");
    if (hasDetailsChanges)
        Cloud::Analytics::logEvent("split_meta_fields", { { "fields_edited", detailsChangedValues } });
    if (hasCopyrightChanges) {
        Cloud::Analytics::logEvent("split_watermark_position", { { "position", rawValue(currentCopyrightPosition) } });
        Cloud::Analytics::logEvent("split_watermark_fields", { { "fields_edited", copyrightFieldsChangedValues } });
    }
    Cloud::Analytics::logEvent("split_aligned", { { "has_changes", hasRotationChanges } });

    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    Foundation::DispatchQueue::main().async([weakSelf, picture] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->showExportingView([weakSelf, picture] {
            if (auto self = weakSelf.lock()) {
                self->exportStartTime = secondsSinceReferenceDate();
                self->startExport(picture);
            }
        });
    });
}

void SplitViewController::done()
{
    closeSplitScreen();
}

void SplitViewController::closeSplitScreen()
{
    exportedSplitImages.reset();
    Foundation::UserDefaults::standard().setBool("SPLIT", true);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::shared_ptr<UIImage> SplitViewController::renderExportImage()
{
    auto tweakView = kaselPhotoView();
    auto zoom = tweakView->photoContentView()->transform();
    auto offset = tweakView->photoCenterOffset();
    auto transform = CGAffineTransform::identity()
                         .translatedBy(offset.x, offset.y)
                         .rotated(tweakView->angle)
                         .scaledBy(std::sqrt(zoom.a * zoom.a + zoom.c * zoom.c),
                             std::sqrt(zoom.b * zoom.b + zoom.d * zoom.d));
    auto upright = image ? image->uprightImage() : nullptr;
    if (!upright)
        return nullptr;
    auto crop = tweakView->cropView()->frame().size;
    auto draw = tweakView->photoContentView()->bounds().size;
    auto bitmap = drawTransformedImage(transform, static_cast<double>(upright->width()), crop.width, crop.height,
        draw.width, draw.height, upright);
    if (!bitmap)
        return nullptr;
    auto picture = UIImage::create(std::move(bitmap));
    if (auto text = kasel->copyrightText())
        return drawWatermark(picture, *text, kasel->copyrightPosition());
    return picture;
}

// The edit controls slide down and away, then the exporting panel rises in their place.
void SplitViewController::showExportingView(std::function<void()> completion)
{
    auto root = view();
    exportingContainer->setHidden(false);
    exportedImagesSecondView->setHidden(false);
    exportedImagesSecondView->setAlpha(0);
    auto photoView = kaselPhotoView();
    auto topView = splitKaselTopView;
    UIView::animate(0.5, [photoView, topView] {
        photoView->setAlpha(0);
        if (topView)
            topView->setAlpha(0);
    });
    CGFloat bottomInset = root->safeAreaInsets().bottom;
    CGFloat controlsDrop = root->bounds().height() - editButtonsContainer->frame().minY() + bottomInset;
    auto controls = std::vector<std::shared_ptr<UIView>> { splitButton, editButtonsContainer };
    auto panel = exportingContainer;
    UIView::animate(0.4, 0, 1.0, 0, 0,
        [controls, controlsDrop] {
            for (auto& control : controls)
                control->setTransform(CGAffineTransform::translation(0, controlsDrop));
        },
        [panel, bottomInset, completion = std::move(completion)](bool) {
            UIView::animate(0.4, 0, 1.0, 0, 0,
                [panel, bottomInset] {
                    panel->setTransform(CGAffineTransform::translation(0, -(panel->bounds().height() + bottomInset)));
                    panel->layoutIfNeeded();
                },
                [completion](bool) {
                    if (completion)
                        completion();
                });
        });
}

// Main: the split's intent goes to the disk before any of its files exists. Then two things run at
// once: the source photo's data is fetched into the cache, and the tiles are cut and encoded into
// the journal's folder, which needs nothing more than their pixels. The files' heads, which copy the
// source's properties, are written once both are done.
void SplitViewController::startExport(std::shared_ptr<UIImage> picture)
{
    m_exportCount = 1;
    int imageCount = 1 + activeGridType->rows.value_or(1) * activeGridType->columns.value_or(1);
    auto uuid = Foundation::UUID().uuidString();
    kasel->setUuid(uuid);
    Foundation::Error journalFailure;
    m_journal = SplitJournal::begin(*kasel, uuid, imageCount, &journalFailure);
    if (!m_journal) {
        Foundation::print("startExport: the split's journal cannot be written: " + journalFailure.localizedDescription);
        endUnsavedExport();
        return;
    }
    // Asked for first, so the library's reading is under way while the encodings start.
    fetchSourceData();
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    backgroundQueue().async([weakSelf, picture = std::move(picture), folder = m_journal->stagingFolder()] {
        if (auto self = weakSelf.lock())
            self->exportRun(picture, folder);
    });
}

// Background: the tiles and their encodings.
void SplitViewController::exportRun(std::shared_ptr<UIImage> picture, std::filesystem::path folder)
{
    auto tiles = sliceImage(activeGridType->rows.value_or(1), activeGridType->columns.value_or(1), picture);
    std::vector<std::shared_ptr<UIImage>> images { picture };
    images.insert(images.end(), tiles.begin(), tiles.end());
    auto encodings = std::make_shared<ExportImageWriter::Encodings>(
        ExportImageWriter::startEncoding(images, folder));
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    Foundation::DispatchQueue::main().async([weakSelf, tiles = std::move(tiles), encodings, folder]() mutable {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->exportedSplitImages = std::move(tiles);
        // A run that ended while they started (its journal and folder are gone) keeps no file.
        if (!self->m_journal) {
            encodings.reset();
            Foundation::FileManager::defaultManager().removeItem(folder);
            return;
        }
        self->m_encodings = std::move(encodings);
        self->writeFilesWhenReady();
    });
}

// Main: the source photo's data into the cache.
void SplitViewController::fetchSourceData()
{
    if (!asset) {
        endUnsavedExport();
        return;
    }
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    ExportImageWriter::fetchAssetData(asset, [weakSelf](bool fetched) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // A copy left in the cache by an earlier run is never used in place of this photo's data.
        if (!fetched) {
            Foundation::print("startExport: the photo's data could not be fetched");
            self->endUnsavedExport();
            return;
        }
        self->setExportProgress(0.3);
        self->m_sourceFetched = true;
        self->writeFilesWhenReady();
    });
}

// Main: once the data is in the cache and the encodings are running, the rest goes to the background.
void SplitViewController::writeFilesWhenReady()
{
    if (!m_sourceFetched || !m_encodings)
        return;
    m_sourceFetched = false;
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    backgroundQueue().async([weakSelf, encodings = std::move(m_encodings)] {
        if (auto self = weakSelf.lock())
            self->exportSourceData(encodings);
    });
}

// Background: the cached bytes and the album, which is made at most once.
void SplitViewController::exportSourceData(std::shared_ptr<ExportImageWriter::Encodings> encodings)
{
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    auto endUnsaved = [weakSelf] {
        Foundation::DispatchQueue::main().async([weakSelf] {
            if (auto self = weakSelf.lock())
                self->endUnsavedExport();
        });
    };
    auto sourceData = ImageFileCache::loadCachedImageData(*asset);
    if (!sourceData) {
        Foundation::print("startExport: the photo's copy could not be read");
        endUnsaved();
        return;
    }
    if (SplitAlbumSaver::findAppAlbum()) {
        writeExportMetadata(std::move(*encodings), std::move(*sourceData));
        return;
    }
    if (m_albumCreationTried) {
        Foundation::print("startExport: the album \"Kasels\" cannot be found after it was made");
        endUnsaved();
        return;
    }
    m_albumCreationTried = true;
    // With the album made, the run starts again from the data; the tiles, already being encoded,
    // would come out the same.
    SplitAlbumSaver::createAppAlbum(
        [weakSelf, endUnsaved, encodings](bool success, std::optional<Foundation::Error> error) {
            if (!success) {
                Foundation::print("createAppAlbum: " + (error ? error->localizedDescription : std::string("failed")));
                endUnsaved();
                return;
            }
            Foundation::DispatchQueue::main().async([weakSelf, encodings] {
                if (auto self = weakSelf.lock()) {
                    self->m_encodings = encodings;
                    self->fetchSourceData();
                }
            });
        });
}

// Background: the files get their heads, with the source's properties as changed for the split.
void SplitViewController::writeExportMetadata(ExportImageWriter::Encodings encodings, Foundation::Data sourceData)
{
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    ExportImageWriter::saveImagesWithMetadata(std::make_shared<const Foundation::Data>(std::move(sourceData)),
        std::move(encodings), kasel, kasel->uuid(),
        [weakSelf](int done, int total) {
            Foundation::DispatchQueue::main().async([weakSelf, done, total] {
                if (auto self = weakSelf.lock())
                    self->updateExportCount(done, total);
            });
        },
        [weakSelf](std::vector<ExportImageEntry> entries, std::string) {
            if (auto self = weakSelf.lock())
                self->saveExportedImages(std::move(entries));
        });
}

// Main: the files go into the album once every one is written.
void SplitViewController::saveExportedImages(std::vector<ExportImageEntry> entries)
{
    if (entries.empty()) {
        Foundation::print("saveExportedImages: no image could be written");
        endUnsavedExport();
        return;
    }
    if (asset)
        ImageFileCache::removeCachedImage(*asset);
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    SplitAlbumSaver::saveSlideImages(
        std::move(entries), m_journal->uuid(), m_journal,
        [weakSelf](SplitAlbumSaver::SavedIdentifiers saved, std::vector<std::shared_ptr<KaselImage>> tileRecords) {
            if (auto self = weakSelf.lock())
                self->storeSplitRecord(std::move(saved), std::move(tileRecords));
        },
        [weakSelf](int) {
            Foundation::DispatchQueue::main().async([weakSelf] {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                self->exportingInfoLabel->setText(localizedText("finishing_up_export"));
                self->setExportProgress(0.75);
            });
        });
}

// The text follows the bar: it changes when the bar has moved, so it never reads more than is drawn.
void SplitViewController::setExportProgress(double progress)
{
    Foundation::print("progress " + Foundation::shortestText(progress));
    auto bar = exportingProgressView;
    // The same step again (each image reports it) is already shown or on its way, with its text.
    if (bar->progress() == static_cast<float>(progress))
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%.f%% Complete", progress * 100);
    auto label = exportingPercentageLabel;
    UIView::animate(
        UIProgressView::animationDuration,
        [bar, progress] {
            bar->setProgress(static_cast<float>(progress));
            bar->layoutIfNeeded();
        },
        // A move cut short by the next one leaves the text to that one.
        [label, shown = std::string(text)](bool finished) {
            if (finished)
                label->setText(shown);
        });
}

void SplitViewController::updateExportCount(int increment, int total)
{
    m_exportCount = std::min(m_exportCount + increment, total);
    exportingInfoLabel->setText(Foundation::formatString(
        localizedText("x_of_x_photos"), { std::to_string(m_exportCount), std::to_string(total) }));
    setExportProgress(0.5);
}

// Only a whole split is recorded, keyed by its whole picture: a split that lacks a photo is of no use
// for a post, so what of it was saved is taken back.
void SplitViewController::storeSplitRecord(
    SplitAlbumSaver::SavedIdentifiers saved, std::vector<std::shared_ptr<KaselImage>> tileRecords)
{
    auto wholePicture = saved.find(0);
    if (wholePicture == saved.end()) {
        Foundation::print("storeSplitRecord: the whole picture was not saved, so the split is not recorded");
        endUnsavedExport(saved);
        return;
    }
    if (saved.size() != (exportedSplitImages ? exportedSplitImages->size() : 0) + 1) {
        Foundation::print("storeSplitRecord: a tile was not saved, so the split is not recorded");
        endUnsavedExport(saved);
        return;
    }
    kasel->setLocalIdentifier(wholePicture->second);
    Foundation::print("kasel right before save: " + kasel->description());
    std::optional<Foundation::Error> failure;
    auto outcome = SplitRecordWriter::store(kasel, tileRecords, &failure);
    if (outcome != SplitRecordWriter::Outcome::stored) {
        Foundation::print("storeSplitRecord: " + (failure ? failure->localizedDescription : std::string("not stored")));
        // After a commit that may yet show at the next start, the journal stays for that start.
        if (outcome == SplitRecordWriter::Outcome::uncertain)
            m_journal.reset();
        endUnsavedExport(saved);
        return;
    }
    if (m_journal)
        m_journal->finish();
    m_journal.reset();
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    Foundation::DispatchQueue::main().async([weakSelf, saved = std::move(saved)] {
        if (auto self = weakSelf.lock())
            self->finishExport(saved);
    });
}

void SplitViewController::finishExport(const SplitAlbumSaver::SavedIdentifiers& saved)
{
    exportedImagesCollectionView->reloadData();
    // By tile position, so a tile that was not saved leaves an empty place instead of moving the others.
    std::vector<std::string> tileIdentifiers;
    auto tileCount = exportedSplitImages ? exportedSplitImages->size() : 0;
    for (std::size_t tile = 1; tile <= tileCount; ++tile) {
        auto found = saved.find(static_cast<int>(tile));
        tileIdentifiers.push_back(found == saved.end() ? std::string() : found->second);
    }
    exportedSplitImageLocalIdentifiers = std::move(tileIdentifiers);
    setExportProgress(1.0);
    showExportedImages();
    Foundation::UserDefaults::standard().setBool("EXPORTED", true);
}

bool SplitViewController::hasEdits() const
{
    return hasRotationChanges || hasGridChanges || hasDetailsChanges || hasCopyrightChanges;
}

// The rendered picture moves into its final place, then the tiles slide in from the right.
void SplitViewController::showExportedImages()
{
    exported = true;
    double duration = secondsSinceReferenceDate() - exportStartTime.value_or(secondsSinceReferenceDate());
    KSLAnalytics::logSplitPhotoTimeEvent(duration, hasEdits());
    Foundation::print("time elapsed: " + Foundation::shortestText(duration));
    UIImpactFeedbackGenerator::create(UIImpactFeedbackGenerator::FeedbackStyle::heavy)->impactOccurred();

    auto root = view();
    exportedImageView->setAlpha(0);
    exportedImageView->setImage(splitKaselPhotoView->image());
    auto flying = UIImageView::create(splitKaselPhotoView->frame());
    flying->contentMode = UIViewContentMode::scaleAspectFill;
    flying->setImage(splitKaselPhotoView->image());
    flying->setClipsToBounds(true);
    flying->layer()->setCornerRadius(20);
    root->addSubview(flying);
    exportedImagesView->setHidden(false);
    root->layoutIfNeeded();
    // Where the picture comes to rest, taken before its view slides out to the right.
    auto target = exportedImageView->superview()->convertTo(exportedImageView->frame(), root.get());
    exportedImagesView->setTransform(CGAffineTransform::translation(root->bounds().width(), 0));
    exportedDoneButton->setTransform(CGAffineTransform::translation(
        0, exportedDoneButton->bounds().height() + root->safeAreaInsets().bottom + 16));
    exportedDoneButton->setHidden(false);

    // The saved state comes at once: the picture flies to its place while the panel fades, and the
    // tiles and their texts come in together as it lands.
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    UIView::animate(0.5, 0, 1.0, 0, 0,
        [weakSelf, flying, target] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            flying->setFrame(target);
            self->splitKaselPhotoView->setFrame(target);
            self->splitKaselPhotoView->setAlpha(0);
            self->exportingContainer->setAlpha(0);
        },
        [weakSelf, flying](bool) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->exportedImageView->setAlpha(1);
            flying->removeFromSuperview();
            UIView::animate(0.5, 0, 1.0, 0, 0,
                [weakSelf] {
                    if (auto self = weakSelf.lock()) {
                        self->exportedImagesView->setTransform(CGAffineTransform::identity());
                        self->exportedDoneButton->setTransform(CGAffineTransform::identity());
                        self->exportedImagesSecondView->setAlpha(1);
                    }
                },
                [weakSelf](bool) {
                    if (auto self = weakSelf.lock())
                        self->selectFirstExportedImage();
                });
        });
}

void SplitViewController::selectFirstExportedImage()
{
    if (exportedImagesCollectionView->numberOfItems(0) == 0)
        return;
    IndexPath first { 0, 0 };
    exportedImagesCollectionView->selectItem(first, true, UICollectionViewScrollPosition::centeredVertically);
    didSelectItemAt(*exportedImagesCollectionView, first);
}

void SplitViewController::endUnsavedExport(const SplitAlbumSaver::SavedIdentifiers& saved)
{
    // Files still being encoded are of no use now.
    m_encodings.reset();
    if (asset)
        ImageFileCache::removeCachedImage(*asset);
    takeBackSavedImages(saved);
    auto alert = UIAlertController::create(
        localizedText("split_not_saved"), localizedText("split_not_saved_message"), UIAlertController::Style::alert);
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    alert->addAction(
        UIAlertAction::create(localizedText("ok"), UIAlertAction::Style::defaultStyle, [weakSelf](UIAlertAction&) {
            if (auto self = weakSelf.lock())
                self->popSplitScreen();
        }));
    present(alert, true);
}

void SplitViewController::takeBackSavedImages(const SplitAlbumSaver::SavedIdentifiers& saved)
{
    auto journal = std::move(m_journal);
    if (!saved.empty())
        SplitTakeBack::takeBack(journal, kasel, saved);
    else if (journal)
        journal->finish();
}

void SplitViewController::popSplitScreen()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

} // namespace Kasels
