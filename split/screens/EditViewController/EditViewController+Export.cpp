// The edit screen's ways to the saved tiles: the export screen from the navigation bar, the slide
// viewer from the strip of tiles.
#include "split/screens/EditViewController/EditViewController.h"

#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "split/screens/ExportKaselsViewController/KSLExportKaselsViewController.h"
#include "split/screens/KaselImageViewController/KSLKaselImageViewController.h"

namespace Kasels {

using namespace UIKit;

void EditViewController::setupExportButton()
{
    // The button calls back into this screen, so it is given the shared pointer rather than a bare
    // `this`.
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::create(localizedText("export_string"),
        UIBarButtonItem::Style::plain, sharedEditViewController(), &EditViewController::showInstagramView));
}

void EditViewController::showInstagramView()
{
    Cloud::Analytics::logEvent("export_show_edit_export_screen");
    // The tiles are queried on each tap, in the same descending "index" order as the strip.
    auto exportScreen = KSLExportKaselsViewController::makeExportScreen(tileRecords());
    // The export screen is presented, not pushed, so it gets a navigation controller of its own.
    present(UINavigationController::create(exportScreen), true);
}

void EditViewController::presentImageViewController(int position)
{
    Cloud::Analytics::logEvent(
        "export_tap_thumbnail_at_index", { { "thumbnail_index", (long long)position } });
    // `position` counts in the order of `tileRecords()`, which also fills the strip, so both agree
    // on the tile: position 0 is the one with the highest "index".
    present(KSLKaselImageViewController::makeImageViewer(tileRecords(), position), true);
}

} // namespace Kasels
