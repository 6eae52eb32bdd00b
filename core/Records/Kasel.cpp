/*
 * Defines the stored properties of a split record, turns its watermark and place texts into usable
 * values, and finds a record by its photo. The accessors read and write by property name, so the
 * names in the schema must match the strings they pass. The corner and the place are stored as
 * text and checked again on each read, so unusable text falls back to topLeft or to no place.
 */
#include "core/Records/Kasel.h"

#include "core/Records/DefaultDatabase.h"
#include "platform/foundation/NumberText.h"

#include <cmath>

namespace Kasels {

using ObjectStore::KeyPath;
using ObjectStore::PropertyType;

// Built once, on the first call. The factory lambda must not run during that build: create()
// reaches the constructor, which calls schema() again, and re-entering a static's initialiser is
// undefined. SplitJournal also walks this property list, so a property added here is journaled and
// restored as well.
const ObjectStore::ObjectSchema& Kasel::schema()
{
    const std::string empty;
    const std::string unavailable = notAvailable;
    // Never destroyed: a read on a background queue may still use it while the process exits.
    static const auto* schema = new ObjectStore::ObjectSchema("Kasel",
        {
            { "isDeleted", PropertyType::Bool, false },
            { "uuid", PropertyType::String, empty },
            { "localIdentifier", PropertyType::String, empty },
            { "title", PropertyType::String, empty },
            { "originalTitle", PropertyType::String, empty },
            { "body", PropertyType::String, empty },
            { "keywords", PropertyType::String, empty },
            { "appVersion", PropertyType::String, empty },
            { "location", PropertyType::String, empty },
            { "locationString", PropertyType::String, empty },
            { "storeLocation", PropertyType::Bool, true },
            { "lens", PropertyType::String, unavailable },
            { "exposure", PropertyType::String, unavailable },
            { "focal", PropertyType::String, unavailable },
            { "iso", PropertyType::String, unavailable },
            { "filesize", PropertyType::String, unavailable },
            { "assetCreationDate", PropertyType::Date },
            { "assetModificationDate", PropertyType::Date },
            { "copyrightName", PropertyType::String, empty },
            { "copyrightNotice", PropertyType::String, empty },
            { "_copyrightPosition", PropertyType::String, rawValue(EditCopyrightPosition::topLeft) },
        },
        "localIdentifier", { "asset", "copyrightPosition", "isCopyrightEnabled", "copyrightText" },
        [] { return create(); });
    return *schema;
}

// std::make_shared cannot reach the private constructor, hence the plain new.
std::shared_ptr<Kasel> Kasel::create()
{
    return std::shared_ptr<Kasel>(new Kasel());
}

Kasel::Kasel()
    : Record(schema())
{ }

EditCopyrightPosition Kasel::copyrightPosition() const
{
    return editCopyrightPositionFromRawValue(_copyrightPosition()).value_or(EditCopyrightPosition::topLeft);
}

void Kasel::setCopyrightPosition(EditCopyrightPosition position)
{
    assign("_copyrightPosition", rawValue(position));
}

bool Kasel::isCopyrightEnabled() const
{
    return !copyrightName().empty() || !copyrightNotice().empty();
}

// With name "A" and notice "B" the result is "A\nB"; with just one of them set, that one comes
// back without a line break.
std::optional<std::string> Kasel::copyrightText() const
{
    if (!isCopyrightEnabled())
        return std::nullopt;
    auto name = copyrightName();
    auto notice = copyrightNotice();
    if (notice.empty())
        return name;
    if (name.empty())
        return notice;
    return name + "\n" + notice;
}

std::optional<Location::CLLocation> Kasel::geoLocation() const
{
    return placeOfLocationText(location());
}

std::optional<Location::CLLocation> placeOfLocationText(std::string_view text)
{
    // Exactly one comma is accepted: "52.5,13.4" splits at index 4 into 52.5 and 13.4, while
    // "1,2,3" is refused.
    auto comma = text.find(',');
    if (text.empty() || comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return std::nullopt;
    auto latitude = Foundation::parseDecimal(text.substr(0, comma));
    auto longitude = Foundation::parseDecimal(text.substr(comma + 1));
    // "nan,inf" or "200,0" parse as numbers but name no place on Earth.
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude)
        || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return Location::CLLocation(*latitude, *longitude);
}

// A nullptr can mean that no record matches or that the database did not open; callers cannot tell
// the two apart.
std::shared_ptr<Kasel> kaselWithLocalIdentifier(const std::string& localIdentifier)
{
    auto database = openDefaultDatabase();
    if (!database)
        return nullptr;
    return database->objects<Kasel>().filter(KeyPath("localIdentifier") == localIdentifier).first();
}

} // namespace Kasels
