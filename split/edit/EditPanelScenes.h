#pragma once

// The scenes of the four edit panels in the storyboard "Main" (the split screen embeds them), the
// location search's scene "AddLocation", and the nibs of the panels' rows.
namespace Kasels {

void registerEditPanelScenes();

} // namespace Kasels
