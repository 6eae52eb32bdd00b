#pragma once

// Hands one saved tile to the Instagram app, which finds the photo in the library by its local
// identifier; nothing is copied. Without the app, the user is offered its store page instead.
#include "platform/uikit/Controllers/UIViewController.h"

#include <string>

namespace Kasels {

class KSLInstagramExportLogic {
public:
    // "instagram://library?LocalIdentifier=" and the identifier, unescaped. An identifier that makes
    // no URL ends it silently; when the app cannot be opened the store-page alert is presented on
    // `presenter`. Main queue.
    static void openInInstagram(UIKit::UIViewController& presenter, const std::string& localIdentifier);
    // Opens the configured store page when it can be opened; else nothing.
    static void openInstagramStorePage();

    static constexpr const char* urlPrefix = "instagram://library?LocalIdentifier=";
};

} // namespace Kasels
