// OrderedDictionary: a dictionary with text keys that keeps its entries in the order they were added, answers them
// by index as well as by key, and can be re-sorted by key. The recommendation selection and the recommended items
// are kept in them: category code -> lines, collection code -> products, where the order on screen is the order of
// the entries.
//
//     OrderedDictionary<std::vector<int>> d;
//     d["B"].push_back(1);                     // a missing key is appended with an empty value
//     d.setObject({2}, "A");                   // appended after "B"
//     d.sortKeysByReference({"A", "B"});       // now "A", "B"; keys not in the reference go last, in their order
//     d.keyAtIndex(0); d.valueAtIndex(0);      // "A", {2}
//
// Index access out of range and at() of a missing key throw std::out_of_range. Values are held by value: hold them
// by shared_ptr where two dictionaries must share one (the screen shows the very list that the recommended items
// hold).
// Threads: none of its own; use it from one thread at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ordereddictionary {
// The position of the key among the reference codes, or the reference's size when it is not among them.
std::size_t rankOfKey(const std::vector<std::string>& reference, const std::string& key);
}  // namespace ordereddictionary

template <class V>
class OrderedDictionary {
public:
    using Entry = std::pair<std::string, V>;

    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The index of the key's entry; nullopt when there is none.
    std::optional<std::size_t> indexOfKey(const std::string& key) const {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key) return i;
        return std::nullopt;
    }
    bool contains(const std::string& key) const { return indexOfKey(key).has_value(); }
    // The value under the key; null when there is none. The pointer is valid until the dictionary changes shape.
    V* find(const std::string& key) {
        auto index = indexOfKey(key);
        return index ? &m_entries[*index].second : nullptr;
    }
    const V* find(const std::string& key) const {
        auto index = indexOfKey(key);
        return index ? &m_entries[*index].second : nullptr;
    }
    V& at(const std::string& key) {
        if (V* value = find(key)) return *value;
        throw std::out_of_range("OrderedDictionary: no entry \"" + key + "\"");
    }
    const V& at(const std::string& key) const {
        if (const V* value = find(key)) return *value;
        throw std::out_of_range("OrderedDictionary: no entry \"" + key + "\"");
    }
    // The value under the key, appended as a default value when missing.
    V& operator[](const std::string& key) {
        if (V* value = find(key)) return *value;
        m_entries.emplace_back(key, V{});
        return m_entries.back().second;
    }
    // Replaces the value in place when the key is there, else appends the entry.
    void setObject(V value, const std::string& key) {
        if (V* existing = find(key))
            *existing = std::move(value);
        else
            m_entries.emplace_back(key, std::move(value));
    }
    // Inserts the entry at the index (at most count()); a key already there is moved.
    void insertObject(V value, const std::string& key, std::size_t index) {
        removeObjectForKey(key);
        if (index > m_entries.size()) throw std::out_of_range("OrderedDictionary: index out of range");
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), Entry(key, std::move(value)));
    }

    const std::string& keyAtIndex(std::size_t index) const { return checked(index).first; }
    V& valueAtIndex(std::size_t index) { return const_cast<Entry&>(checked(index)).second; }
    const V& valueAtIndex(std::size_t index) const { return checked(index).second; }

    // Nothing happens for a missing key.
    void removeObjectForKey(const std::string& key) {
        if (auto index = indexOfKey(key)) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    void removeObjectAtIndex(std::size_t index) {
        checked(index);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void removeAllObjects() { m_entries.clear(); }

    std::vector<std::string> allKeys() const {
        std::vector<std::string> keys;
        keys.reserve(m_entries.size());
        for (const auto& entry : m_entries) keys.push_back(entry.first);
        return keys;
    }

    // Sorts the entries by key with the comparator (a strict weak order); entries it finds equal keep their order.
    void sortKeysUsingComparator(const std::function<bool(const std::string&, const std::string&)>& less) {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&less](const Entry& a, const Entry& b) { return less(a.first, b.first); });
    }
    // Sorts the entries by the position of their key among the reference codes; keys not among them go after all
    // that are, in the order they had.
    void sortKeysByReference(const std::vector<std::string>& reference) {
        sortKeysUsingComparator([&reference](const std::string& a, const std::string& b) {
            return ordereddictionary::rankOfKey(reference, a) < ordereddictionary::rankOfKey(reference, b);
        });
    }

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    const Entry& checked(std::size_t index) const {
        if (index >= m_entries.size()) throw std::out_of_range("OrderedDictionary: index out of range");
        return m_entries[index];
    }

    std::vector<Entry> m_entries;
};
