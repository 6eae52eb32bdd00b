#include "core/Records/EditCopyrightPosition.h"
#include "core/Records/KaselGridType.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/DatabaseSetup.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Kasels;

TEST(RecordsKaselImage, NewTileHoldsTheDefaults)
{
    // The clock is frozen only while the tile is made, so its default creation date can be
    // compared exactly. It is reset before the first check, which keeps later code off the fixed
    // time.
    Foundation::Date::setClock([] { return 1000.0; });
    auto tile = KaselImage::create();
    Foundation::Date::setClock({});
    EXPECT_FALSE(tile->isDeleted());
    EXPECT_EQ(tile->uuid(), "");
    EXPECT_EQ(tile->localIdentifier(), "");
    EXPECT_EQ(tile->index(), 0);
    EXPECT_EQ(tile->assetCreationDate(), Foundation::Date::fromTimeIntervalSinceReferenceDate(1000));
    EXPECT_EQ(tile->objectSchema().primaryKey(), "localIdentifier");
    // "asset" is left out of what the database stores.
    EXPECT_EQ(tile->objectSchema().ignoredProperties(), std::vector<std::string> { "asset" });
}

TEST(RecordsKaselImage, TilesOfASplitAreFoundByUuidAndSortedByIndex)
{
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    auto database = ObjectStore::Database::open();
    ASSERT_TRUE(database);
    database->write([&] {
        // A scrambled order, so stored order and sorted order cannot be confused. Each tile gets
        // its own localIdentifier because that is the primary key.
        for (int index : { 3, 0, 5, 1, 4, 2 }) {
            auto tile = KaselImage::create();
            tile->setUuid("BATCH");
            tile->setLocalIdentifier("tile-" + std::to_string(index));
            tile->setIndex(index);
            database->add(tile);
        }
        // A tile of another split, which the count of 6 below shows to be filtered out.
        auto other = KaselImage::create();
        other->setUuid("OTHER");
        other->setLocalIdentifier("other");
        database->add(other);
    });
    auto tiles = images("BATCH");
    EXPECT_EQ(tiles.count(), 6u);
    EXPECT_EQ(tiles.first()->index(), 3); // stored order until the caller sorts
    // The second argument false means descending; without it the sort is ascending, as the
    // "tile-0" check shows.
    auto highestFirst = tiles.sorted("index", false);
    EXPECT_EQ(highestFirst.first()->index(), 5);
    EXPECT_EQ(highestFirst.last()->index(), 0);
    EXPECT_EQ(tiles.sorted("index").first()->localIdentifier(), "tile-0");
    // A quote in the uuid is matched as ordinary text: it finds nothing and does not break the
    // query.
    EXPECT_EQ(images("B'ATCH").count(), 0u);
    EXPECT_EQ(images("").count(), 0u);

    std::size_t fromBackground = 0;
    // The thread runs its own query instead of using the results fetched above, and only the plain
    // count leaves it. The join comes before the count is read.
    std::thread([&] { fromBackground = images("BATCH").count(); }).join();
    EXPECT_EQ(fromBackground, 6u);
}

TEST(RecordsGridType, ListsNamesAndComparisons)
{
    // Writes a type as rows x columns plus "p" for portrait or "s" for square, so a whole list,
    // order included, is compared at once. The three fields are optional and dereferenced here, so
    // the listed types must have all of them set.
    auto describe = [](const std::vector<std::shared_ptr<KaselGridType>>& list) {
        std::vector<std::string> names;
        for (auto& type : list)
            names.push_back(std::to_string(*type->rows) + "x" + std::to_string(*type->columns)
                + (*type->portrait ? "p" : "s"));
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(describe(KaselGridType::squareGridTypes()),
        (Names { "1x2s", "1x3s", "2x3s", "3x3s", "1x4s", "1x5s" }));
    EXPECT_EQ(describe(KaselGridType::portraitGridTypes()), (Names { "1x2p", "1x3p", "1x4p", "1x5p" }));
    EXPECT_EQ(describe({ KaselGridType::defaultGridType(), KaselGridType::defaultPortraitGridType() }),
        (Names { "1x3s", "1x3p" }));
    // Equal addresses show that the list is handed out by reference and not rebuilt on each call.
    EXPECT_EQ(&KaselGridType::squareGridTypes(), &KaselGridType::squareGridTypes());

    EXPECT_EQ(KaselGridType::create(3, 3, false)->gridName(), "3 x 3");
    // The name puts columns first, the reverse of the argument order: create(1, 5) reads "5 x 1".
    EXPECT_EQ(KaselGridType::create(1, 5, false)->gridName(), "5 x 1");
    EXPECT_EQ(KaselGridType::defaultGridType()->gridName(), "3 x 1");

    // Both are 1 x 3, so the portrait flag alone is enough to make them differ.
    EXPECT_TRUE(
        gridTypesDiffer(*KaselGridType::defaultGridType(), *KaselGridType::defaultPortraitGridType()));
    // Two separate objects with equal fields do not differ: the comparison goes by value, not by
    // identity.
    EXPECT_FALSE(gridTypesDiffer(*KaselGridType::create(2, 3, false), *KaselGridType::create(2, 3, false)));
    EXPECT_FALSE(gridTypesDiffer(*KaselGridType::create(), *KaselGridType::create()));
    // An unset flag is not the same as false, while two types with everything unset, as above,
    // count as equal.
    EXPECT_TRUE(
        gridTypesDiffer(*KaselGridType::create(2, 3, std::nullopt), *KaselGridType::create(2, 3, false)));
}

TEST(RecordsGridType, ListsAreMadeOnceEvenFromTwoThreads)
{
    const void* first = nullptr;
    const void* second = nullptr;
    // Each thread writes its own variable, and both are joined before the addresses are compared.
    // Sharing the first element shows that the list was not built twice.
    std::thread a([&] { first = KaselGridType::portraitGridTypes()[0].get(); });
    std::thread b([&] { second = KaselGridType::portraitGridTypes()[0].get(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
}

TEST(RecordsCopyrightPosition, RawTextsAreExact)
{
    EXPECT_EQ(editCopyrightPositionFromRawValue("bottomRight"), EditCopyrightPosition::bottomRight);
    // Matching is case-sensitive, and a text that names no corner gives an empty result instead of
    // a default.
    EXPECT_FALSE(editCopyrightPositionFromRawValue("BottomRight"));
    EXPECT_FALSE(editCopyrightPositionFromRawValue("center"));
    for (auto corner : { EditCopyrightPosition::topLeft, EditCopyrightPosition::topRight,
             EditCopyrightPosition::bottomRight, EditCopyrightPosition::bottomLeft }) {
        // Every corner must survive the trip to raw text and back. Its hash has to equal that of
        // the raw text.
        EXPECT_EQ(editCopyrightPositionFromRawValue(rawValue(corner)), corner);
        EXPECT_EQ(std::hash<EditCopyrightPosition>()(corner), std::hash<std::string>()(rawValue(corner)));
    }
    EXPECT_TRUE(
        copyrightPositionRawValueEquals(EditCopyrightPosition::topRight, EditCopyrightPosition::topRight));
    EXPECT_FALSE(
        copyrightPositionRawValueEquals(EditCopyrightPosition::topRight, EditCopyrightPosition::topLeft));
}
