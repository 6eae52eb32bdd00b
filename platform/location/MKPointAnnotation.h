#pragma once

// A pin on a map: a coordinate and the texts of its callout.
#include "platform/location/CLLocation.h"

#include <memory>
#include <optional>
#include <string>

namespace Location {

class MKPointAnnotation {
public:
    static std::shared_ptr<MKPointAnnotation> create(
        CLLocationCoordinate2D coordinate = {}, std::optional<std::string> title = std::nullopt)
    {
        auto annotation = std::make_shared<MKPointAnnotation>();
        annotation->coordinate = coordinate;
        annotation->title = std::move(title);
        return annotation;
    }

    CLLocationCoordinate2D coordinate;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
};

} // namespace Location
