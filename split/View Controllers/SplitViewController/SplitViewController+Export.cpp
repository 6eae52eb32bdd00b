// The split: render the aligned picture, show it, log the edits and run the export.
#include "split/View Controllers/SplitViewController/SplitViewController.h"

namespace Kasels {

void SplitViewController::splitPhoto()
{
    // Rendering and the export run are built with the export; until then Split leaves the screen as it is.
}

} // namespace Kasels
