#pragma once

// The split screen's scenes of the storyboard "Main".
namespace Kasels {

void registerSplitScenes();

} // namespace Kasels
