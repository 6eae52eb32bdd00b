#pragma once

// The settings area's scenes of the storyboard "Main" and its nibs (the four settings cells and the
// section header).
namespace Kasels {

void registerSettingsScenes();

} // namespace Kasels
