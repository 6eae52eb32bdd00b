/*
 * Answers nearest-place and radius queries with a k-d tree stored directly in the order of the
 * records. Coordinates become points on the unit sphere, so both queries compare straight-line
 * distances and need no special case at the poles or the 180th meridian. Element i of the points
 * must belong to element i of the records, and both must be in tree order before a query runs.
 */
#include "platform/location/GazetteerIndex.h"

#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace Location {

namespace {

std::array<double, 3> unitVector(double latitude, double longitude)
{
    constexpr double radians = std::numbers::pi / 180;
    double cosLatitude = std::cos(latitude * radians);
    return { cosLatitude * std::cos(longitude * radians), cosLatitude * std::sin(longitude * radians),
        std::sin(latitude * radians) };
}

// A longer chord always means a longer arc on the sphere, so squared chords rank places like
// great-circle distances, without a root or an arcsine.
double squaredDistance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// The straight-line distance through the unit sphere between two points `metres` apart on the surface.
double chordFor(double metres)
{
    // Capped at half a turn, where the chord is 2 and reaches the whole sphere; beyond it the sine
    // would fall and a larger radius would find fewer places.
    double angle = std::min(metres / earthRadius, std::numbers::pi);
    return 2 * std::sin(angle / 2);
}

} // namespace

CLLocationCoordinate2D GazetteerIndex::coordinate(size_t place) const
{
    return { m_records[place].latitude / 1e5, m_records[place].longitude / 1e5 };
}

// Expects records that are already in tree order, since it only recomputes their points.
void GazetteerIndex::prepare()
{
    m_points.reserve(m_records.size());
    // The advice goes between reserve and resize because resize writes the points, which is the
    // first use of the new memory.
    Foundation::LargeMemory::adviseHugePages(m_points.data(), m_points.capacity() * sizeof(Point));
    m_points.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        m_points[i] = unitVector(m_records[i].latitude / 1e5, m_records[i].longitude / 1e5);
}

// The tree is implicit: the node of the range [begin, end) is its middle element, which splits the
// range on axis depth % 3; the same rule walks it.
std::vector<uint32_t> GazetteerIndex::arrangeAsTree()
{
    // Points and their places side by side, so the partitioning walks memory in order.
    struct Node {
        Point point;
        uint32_t place;
    };
    std::vector<Node> nodes(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        nodes[i] = { unitVector(m_records[i].latitude / 1e5, m_records[i].longitude / 1e5), uint32_t(i) };
    struct Range {
        size_t begin, end;
        int depth;
    };
    std::vector<Range> pending { { 0, nodes.size(), 0 } };
    while (!pending.empty()) {
        auto [begin, end, depth] = pending.back();
        pending.pop_back();
        // A range of one element is its own node and needs no partitioning.
        if (end - begin < 2)
            continue;
        // Must match the middle the queries compute: five elements split at 2, leaving [0, 2) and
        // [3, 5).
        size_t middle = begin + (end - begin) / 2;
        int axis = depth % 3;
        // Leaves nothing greater than the middle before it and nothing smaller after it on this
        // axis; equal values may fall on either side.
        std::nth_element(nodes.begin() + long(begin), nodes.begin() + long(middle), nodes.begin() + long(end),
            [axis](const Node& a, const Node& b) { return a.point[axis] < b.point[axis]; });
        pending.push_back({ begin, middle, depth + 1 });
        pending.push_back({ middle + 1, end, depth + 1 });
    }
    std::vector<Record> records;
    std::vector<uint32_t> oldPositions;
    records.reserve(nodes.size());
    oldPositions.reserve(nodes.size());
    m_points.resize(nodes.size());
    // Old places still index m_records here, so the reordered copy replaces it only after the
    // loop.
    for (size_t i = 0; i < nodes.size(); ++i) {
        records.push_back(m_records[nodes[i].place]);
        oldPositions.push_back(nodes[i].place);
        m_points[i] = nodes[i].point;
    }
    m_records = std::move(records);
    return oldPositions;
}

// Recurses into the near side and loops on into the far side, so `best` and `bestDistance` are
// already tight when the far side is considered.
void GazetteerIndex::nearestIn(
    size_t begin, size_t end, int depth, const Point& point, size_t& best, double& bestDistance) const
{
    while (begin < end) {
        size_t middle = begin + (end - begin) / 2;
        double distance = squaredDistance(m_points[middle], point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = middle;
        }
        // Signed distance to the splitting plane. Nothing beyond the plane is closer than that:
        // with an offset of 0.02 and a best squared distance of 0.0003, 0.0004 rules out the far
        // side.
        double offset = point[depth % 3] - m_points[middle][depth % 3];
        // Near side first; the far side only while it can still hold something closer.
        if (offset < 0) {
            nearestIn(begin, middle, depth + 1, point, best, bestDistance);
            if (offset * offset >= bestDistance)
                return;
            begin = middle + 1;
        } else {
            nearestIn(middle + 1, end, depth + 1, point, best, bestDistance);
            if (offset * offset >= bestDistance)
                return;
            end = middle;
        }
        // Keeps the splitting axis in step with the level now entered.
        ++depth;
    }
}

std::optional<size_t> GazetteerIndex::nearest(const CLLocationCoordinate2D& coordinate) const
{
    if (m_records.empty() || !CLLocationCoordinate2DIsValid(coordinate))
        return std::nullopt;
    size_t best = 0;
    // Any real distance beats infinity, so the first node visited replaces the placeholder `best`.
    double bestDistance = INFINITY;
    nearestIn(
        0, m_records.size(), 0, unitVector(coordinate.latitude, coordinate.longitude), best, bestDistance);
    return best;
}

void GazetteerIndex::withinIn(
    size_t begin, size_t end, int depth, const Point& point, double chord, std::vector<size_t>& found) const
{
    while (begin < end) {
        size_t middle = begin + (end - begin) / 2;
        if (squaredDistance(m_points[middle], point) <= chord * chord)
            found.push_back(middle);
        // Either side may hold matches. With a chord of 0.1, an offset of 0.05 visits both, 0.2
        // only the upper side and -0.2 only the lower.
        double offset = point[depth % 3] - m_points[middle][depth % 3];
        if (offset - chord <= 0)
            withinIn(begin, middle, depth + 1, point, chord, found);
        if (offset + chord < 0)
            return;
        begin = middle + 1;
        ++depth;
    }
}

std::vector<size_t> GazetteerIndex::within(const CLLocationCoordinate2D& coordinate, double metres) const
{
    std::vector<size_t> found;
    // The negated comparison turns away NaN as well as negative distances.
    if (m_records.empty() || !CLLocationCoordinate2DIsValid(coordinate) || !(metres >= 0))
        return found;
    withinIn(0, m_records.size(), 0, unitVector(coordinate.latitude, coordinate.longitude), chordFor(metres),
        found);
    return found;
}

} // namespace Location
