#pragma once

// What every object of the photo library has: a local identifier, stable for as long as the photo
// or album stays in the library ("<UUID>/L0/001" for photos, "<UUID>/L0/040" for albums).
#include <string>

namespace Photos {

class PHObject {
public:
    virtual ~PHObject() = default;

    std::string localIdentifier;

protected:
    explicit PHObject(std::string identifier)
        : localIdentifier(std::move(identifier))
    { }
};

// Stands for a photo or album created in a change block; its identifier is the one the new object
// will have.
class PHObjectPlaceholder : public PHObject {
public:
    explicit PHObjectPlaceholder(std::string identifier)
        : PHObject(std::move(identifier))
    { }
};

} // namespace Photos
