#include "platform/location/GazetteerIndex.h"

#include "platform/location/PlaceText.h"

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

double squaredDistance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// How far around a place the search counts the places that make it look like a city.
constexpr double neighbourhoodDistance = 10'000;

// The straight-line distance through the unit sphere between two points `metres` apart on the surface.
double chordFor(double metres)
{
    double angle = std::min(metres / earthRadius, std::numbers::pi);
    return 2 * std::sin(angle / 2);
}

} // namespace

CLLocationCoordinate2D GazetteerIndex::coordinate(size_t place) const
{
    return { m_records[place].latitude / 1e5, m_records[place].longitude / 1e5 };
}

void GazetteerIndex::prepare()
{
    m_points.resize(m_records.size());
    m_foldedNames.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        m_points[i] = unitVector(m_records[i].latitude / 1e5, m_records[i].longitude / 1e5);
        m_foldedNames[i] = text(m_records[i].foldedName);
    }
}

// The tree is implicit: the node of the range [begin, end) is its middle element, which splits the
// range on axis depth % 3; the same rule walks it.
void GazetteerIndex::arrangeAsTree()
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
        if (end - begin < 2)
            continue;
        size_t middle = begin + (end - begin) / 2;
        int axis = depth % 3;
        std::nth_element(nodes.begin() + long(begin), nodes.begin() + long(middle), nodes.begin() + long(end),
            [axis](const Node& a, const Node& b) { return a.point[axis] < b.point[axis]; });
        pending.push_back({ begin, middle, depth + 1 });
        pending.push_back({ middle + 1, end, depth + 1 });
    }
    std::vector<Record> records;
    records.reserve(nodes.size());
    m_points.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        records.push_back(m_records[nodes[i].place]);
        m_points[i] = nodes[i].point;
    }
    m_records = std::move(records);
    m_foldedNames.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        m_foldedNames[i] = text(m_records[i].foldedName);
}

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
        ++depth;
    }
}

std::optional<size_t> GazetteerIndex::nearest(const CLLocationCoordinate2D& coordinate) const
{
    if (m_records.empty() || !CLLocationCoordinate2DIsValid(coordinate))
        return std::nullopt;
    size_t best = 0;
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
        double offset = point[depth % 3] - m_points[middle][depth % 3];
        if (offset - chord <= 0)
            withinIn(begin, middle, depth + 1, point, chord, found);
        if (offset + chord < 0)
            return;
        begin = middle + 1;
        ++depth;
    }
}

size_t GazetteerIndex::countWithin(
    size_t begin, size_t end, int depth, const Point& point, double chord) const
{
    size_t count = 0;
    while (begin < end) {
        size_t middle = begin + (end - begin) / 2;
        if (squaredDistance(m_points[middle], point) <= chord * chord)
            ++count;
        double offset = point[depth % 3] - m_points[middle][depth % 3];
        if (offset - chord <= 0)
            count += countWithin(begin, middle, depth + 1, point, chord);
        if (offset + chord < 0)
            return count;
        begin = middle + 1;
        ++depth;
    }
    return count;
}

std::vector<size_t> GazetteerIndex::within(const CLLocationCoordinate2D& coordinate, double metres) const
{
    std::vector<size_t> found;
    if (m_records.empty() || !CLLocationCoordinate2DIsValid(coordinate) || !(metres >= 0))
        return found;
    withinIn(0, m_records.size(), 0, unitVector(coordinate.latitude, coordinate.longitude), chordFor(metres),
        found);
    return found;
}

std::vector<size_t> GazetteerIndex::search(std::string_view query,
    const std::map<std::string, std::string, std::less<>>& foldedCountries, size_t limit) const
{
    auto tokens = PlaceText::words(query);
    if (tokens.empty() || limit == 0)
        return {};
    // The query's first k words as one text: they are separated by single spaces once folded.
    std::vector<std::string_view> leading;
    for (auto& token : tokens)
        leading.push_back(query.substr(0, size_t(token.data() + token.size() - query.data())));

    auto nameMatch = [&](std::string_view name, std::string_view text) -> int {
        if (name == text)
            return 0;
        if (name.starts_with(text))
            return 1;
        size_t words = size_t(std::count(name.begin(), name.end(), ' '));
        for (size_t word = 1; word <= words; ++word) {
            if (PlaceText::startsWordsAt(name, text, word))
                return 2;
        }
        return -1;
    };
    auto startsSomeWord = [](std::string_view text, std::string_view token) {
        for (auto word : PlaceText::words(text)) {
            if (word.starts_with(token))
                return true;
        }
        return false;
    };
    static const std::string none;

    struct Match {
        int quality;
        int standing; // seat of a region, of a district, or neither
        size_t place;
        size_t neighbours { 0 };
    };
    std::vector<Match> matches;
    for (size_t place = 0; place < m_records.size(); ++place) {
        std::string_view name = foldedName(place);
        // Cheap rejection: the first word must start a word of the name.
        if (name.find(tokens[0]) == std::string_view::npos || nameMatch(name, leading[0]) < 0)
            continue;
        auto country = foldedCountries.find(countryCode(place));
        std::string_view countryText
            = country == foldedCountries.end() ? std::string_view(none) : country->second;
        std::string foldedCode = PlaceText::folded(regionCode(place));
        for (size_t count = tokens.size(); count >= 1; --count) {
            int quality = nameMatch(name, leading[count - 1]);
            if (quality < 0)
                continue;
            bool restMatches = true;
            for (size_t rest = count; rest < tokens.size() && restMatches; ++rest) {
                restMatches = startsSomeWord(foldedRegionName(place), tokens[rest])
                    || startsSomeWord(countryText, tokens[rest]) || foldedCode.starts_with(tokens[rest]);
            }
            if (restMatches) {
                int standing = isSeatOfRegion(place) ? 0 : isSeatOfDistrict(place) ? 1 : 2;
                matches.push_back({ quality, standing, place });
                break;
            }
        }
    }

    double chord = chordFor(neighbourhoodDistance);
    for (auto& match : matches)
        match.neighbours = countWithin(0, m_records.size(), 0, m_points[match.place], chord);

    auto key = [&](const Match& match) {
        return std::make_tuple(match.quality, match.standing, ~match.neighbours, name(match.place).size(),
            name(match.place), countryCode(match.place), regionName(match.place), match.place);
    };
    size_t count = std::min(limit, matches.size());
    std::partial_sort(matches.begin(), matches.begin() + long(count), matches.end(),
        [&](const Match& a, const Match& b) { return key(a) < key(b); });
    std::vector<size_t> result;
    for (size_t i = 0; i < count; ++i)
        result.push_back(matches[i].place);
    return result;
}

} // namespace Location
