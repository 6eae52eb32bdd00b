#pragma once

// Records by a key that is a view of each record's own string (its identifier or its path), kept as
// one sorted array: a snapshot copies it as one block, and the next snapshot is made by one merge,
// where a hash map would allocate a node for every record again.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Photos {

template <typename Record> class RecordIndex {
public:
    using Pointer = std::shared_ptr<const Record>;
    using Entry = std::pair<std::string_view, Pointer>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }

    const_iterator find(std::string_view key) const
    {
        auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
            [](const Entry& entry, std::string_view wanted) { return entry.first < wanted; });
        return found != m_entries.end() && found->first == key ? found : m_entries.end();
    }
    std::size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }

    // The entries in any order, their keys unique.
    void assign(std::vector<Entry> entries)
    {
        std::sort(entries.begin(), entries.end(), byKey);
        m_entries = std::move(entries);
    }

    // `base` without the entries whose record is in `dropped`, with `added` (keys unique, not left
    // in base) put in.
    static RecordIndex merged(const RecordIndex& base, const std::unordered_set<const Record*>& dropped,
        std::vector<Entry> added)
    {
        RecordIndex result;
        result.m_entries.reserve(base.size() + added.size());
        for (auto& entry : base.m_entries) {
            if (!dropped.count(entry.second.get()))
                result.m_entries.push_back(entry);
        }
        std::sort(added.begin(), added.end(), byKey);
        auto middle = result.m_entries.insert(result.m_entries.end(), added.begin(), added.end());
        std::inplace_merge(result.m_entries.begin(), middle, result.m_entries.end(), byKey);
        return result;
    }

private:
    static bool byKey(const Entry& a, const Entry& b) { return a.first < b.first; }

    std::vector<Entry> m_entries;
};

} // namespace Photos
