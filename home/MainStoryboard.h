#pragma once

// The home area's scenes: the home screen and the photo drawer of the storyboard "Main", and the
// onboarding of the storyboard "Intro", with their nibs.
namespace Kasels {

void registerHomeScenes();

} // namespace Kasels
