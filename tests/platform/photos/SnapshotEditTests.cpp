/*
 * Builds a library snapshot through one edit, changes it through a second, and compares the result
 * with a snapshot made directly from the same assets. The second edit removes one photo, moves
 * another and adds a third, so sorted lists and lookup tables all have to change.
 */
#include "platform/photos/SnapshotEdit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace Photos;

namespace {

AssetRecord photo(int index, int day, const std::string& folder)
{
    AssetRecord record;
    // The identifier depends on the index alone: photo(2, 0, "") yields "00000002/L0/001", enough
    // to look up or remove photo 2.
    record.localIdentifier = fmt::format("{:08}/L0/001", index);
    record.order = index;
    record.folder = folder;
    record.relativePath = fmt::format("{}/IMG_{}.jpg", folder, index);
    record.creationDate = Foundation::Date::fromTimeIntervalSince1970(day * 86400.0);
    return record;
}

} // namespace

// Large and small edits (a large one merges its path index on a second thread) make snapshots whose
// lists and indexes agree with a snapshot made from scratch.
TEST(SnapshotEdit, EditsOfEverySizeMakeTheSnapshotAFreshOneWouldBe)
{
    for (int count : { 3, 9000 }) {
        SnapshotEdit first(LibrarySnapshot::make({}, {}));
        // The multiplier scatters the days, 319, 238, 157 for the first three, so creation order
        // differs from index order. Days stay below 400, so 9000 photos share dates.
        for (int index = 1; index <= count; ++index)
            first.save(photo(index, (index * 7919) % 400, index % 3 ? "Camera" : "Trips"));
        auto base = first.finish();

        SnapshotEdit second(base);
        second.removeAsset(photo(2, 0, "").localIdentifier);
        // A copy, so the base snapshot's own record stays unchanged.
        auto moved = *base->asset(photo(1, 0, "").localIdentifier);
        moved.folder = "Trips";
        moved.relativePath = "Trips/moved.jpg";
        moved.creationDate = Foundation::Date::fromTimeIntervalSince1970(0);
        second.save(moved);
        second.save(photo(count + 1, 1000, "New"));
        auto edited = second.finish();

        std::vector<AssetPointer> all(edited->assets.begin(), edited->assets.end());
        auto fresh = LibrarySnapshot::make(all, {});
        ASSERT_EQ(edited->assets.size(), static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(edited->assets, fresh->assets) << count;
        EXPECT_EQ(edited->byCreation, fresh->byCreation) << count;
        // With 9000 photos, photo 400 also falls on day 0, so first place depends on how the tie
        // is settled too.
        EXPECT_EQ(edited->byCreation.front()->relativePath, "Trips/moved.jpg");
        EXPECT_EQ(edited->byCreation.back()->folder, "New");
        EXPECT_EQ(edited->membersByFolder, fresh->membersByFolder) << count;
        for (auto& asset : all) {
            EXPECT_EQ(edited->asset(asset->localIdentifier), asset);
            auto atPath = edited->assetsByPath.find(asset->relativePath);
            ASSERT_NE(atPath, edited->assetsByPath.end()) << asset->relativePath;
            EXPECT_EQ(atPath->second, asset);
        }
        // The loop finds only missing paths; the equal size shows that the old paths of photos 1
        // and 2 are gone.
        EXPECT_EQ(edited->assetsByPath.size(), all.size());
        EXPECT_FALSE(edited->asset(photo(2, 0, "").localIdentifier));
    }
}
