#pragma once

// A grid of rows by columns for a split, with square or 4:5 portrait slides, and the fixed lists the
// grid panel offers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class KaselGridType {
public:
    static std::shared_ptr<KaselGridType> create(std::optional<std::int64_t> rows = std::nullopt,
        std::optional<std::int64_t> columns = std::nullopt, std::optional<bool> portrait = std::nullopt);

    // Columns, " x ", rows: one row of three columns reads "3 x 1". Only for grids with both counts.
    std::string gridName() const;

    std::optional<std::int64_t> rows;
    std::optional<std::int64_t> columns;
    std::optional<bool> portrait;

    // Each made once, on first use, and shared for the life of the process.
    static const std::vector<std::shared_ptr<KaselGridType>>& squareGridTypes();
    static const std::vector<std::shared_ptr<KaselGridType>>& portraitGridTypes();
    static const std::shared_ptr<KaselGridType>& defaultGridType();
    static const std::shared_ptr<KaselGridType>& defaultPortraitGridType();

private:
    KaselGridType() = default;
};

// Whether rows, columns or the portrait flag differ; two absent values are equal.
bool gridTypesDiffer(const KaselGridType&, const KaselGridType&);

} // namespace Kasels
