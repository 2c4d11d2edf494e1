#pragma once
// A bounded map from text keys to values that forgets the least recently
// used entry first. Lookups by string_view allocate nothing.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orv::engine::text {

template <class V>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : _capacity(capacity == 0 ? 1 : capacity) {}

    // Null when absent; a hit becomes the most recent entry.
    V* Find(std::string_view key) {
        auto it = _index.find(key);
        if (it == _index.end()) {
            return nullptr;
        }
        _items.splice(_items.begin(), _items, it->second);
        return &it->second->second;
    }

    V& Insert(std::string_view key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        if (_items.size() >= _capacity) {
            _index.erase(_items.back().first);
            _items.pop_back();
        }
        _items.emplace_front(std::string(key), std::move(value));
        // The key view points into the list node, which never moves.
        _index.emplace(_items.front().first, _items.begin());
        return _items.front().second;
    }

    void Clear() {
        _index.clear();
        _items.clear();
    }
    std::size_t Size() const { return _items.size(); }

private:
    using Items = std::list<std::pair<std::string, V>>;
    std::size_t _capacity;
    Items _items;
    std::unordered_map<std::string_view, typename Items::iterator> _index;
};

}  // namespace orv::engine::text
