/*
 * Builds the grid choices for splits and compares them by value. The lists and the defaults are
 * separate objects, so the default 1 by 3 grid is not the same pointer as its equal in the list;
 * compare with gridTypesDiffer instead.
 */
#include "core/Records/KaselGridType.h"

namespace Kasels {

// Rows come first here but second in gridName(): create(2, 3, false) reads "3 x 2".
std::shared_ptr<KaselGridType> KaselGridType::create(
    std::optional<std::int64_t> rows, std::optional<std::int64_t> columns, std::optional<bool> portrait)
{
    auto type = std::shared_ptr<KaselGridType>(new KaselGridType());
    type->rows = rows;
    type->columns = columns;
    type->portrait = portrait;
    return type;
}

std::string KaselGridType::gridName() const
{
    return std::to_string(columns.value_or(0)) + " x " + std::to_string(rows.value_or(0));
}

// The vector is const but the grids in it are not, so changing one changes it for every holder.
const std::vector<std::shared_ptr<KaselGridType>>& KaselGridType::squareGridTypes()
{
    static const std::vector<std::shared_ptr<KaselGridType>> types {
        create(1, 2, false),
        create(1, 3, false),
        create(2, 3, false),
        create(3, 3, false),
        create(1, 4, false),
        create(1, 5, false),
    };
    return types;
}

const std::vector<std::shared_ptr<KaselGridType>>& KaselGridType::portraitGridTypes()
{
    static const std::vector<std::shared_ptr<KaselGridType>> types {
        create(1, 2, true),
        create(1, 3, true),
        create(1, 4, true),
        create(1, 5, true),
    };
    return types;
}

const std::shared_ptr<KaselGridType>& KaselGridType::defaultGridType()
{
    static const auto type = create(1, 3, false);
    return type;
}

const std::shared_ptr<KaselGridType>& KaselGridType::defaultPortraitGridType()
{
    static const auto type = create(1, 3, true);
    return type;
}

// An absent value differs from a present one, so no portrait flag is not equal to false.
bool gridTypesDiffer(const KaselGridType& a, const KaselGridType& b)
{
    return a.rows != b.rows || a.columns != b.columns || a.portrait != b.portrait;
}

} // namespace Kasels
