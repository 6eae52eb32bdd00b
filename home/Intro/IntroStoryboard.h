#pragma once

// The storyboard "Intro": its initial scene, a navigation controller holding the onboarding screen.
namespace Kasels {

void registerIntroScenes();

} // namespace Kasels
