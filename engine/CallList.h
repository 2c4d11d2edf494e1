#pragma once
// A list of callback receivers kept in key order (the engine's keys are
// instance ids, so this is creation order). Walking it is a plain loop over a
// dense array of pointers. While it is walked, removals leave a hole and new
// receivers wait until the walk is over: one added during a walk is not
// called by it, one removed is not called any more, and one removed and put
// back (disabled and enabled again) keeps its place.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orv::engine {

template <class T>
class CallList {
public:
    void Insert(long long key, T* item) {
        if (std::size_t index = Locate(key); index < _keys.size()) {
            if (!_items[index]) {
                --_holes;
            }
            _items[index] = item;
            return;
        }
        if (_walking > 0) {
            _addedKeys.push_back(key);
            _addedItems.push_back(item);
            return;
        }
        InsertNow(key, item);
    }

    void Remove(long long key) {
        std::size_t index = Locate(key);
        if (index < _keys.size() && _items[index]) {
            _items[index] = nullptr;
            ++_holes;
        }
        for (std::size_t i = 0; i < _addedKeys.size(); ++i) {
            if (_addedKeys[i] == key) {
                _addedKeys.erase(_addedKeys.begin() + i);
                _addedItems.erase(_addedItems.begin() + i);
                break;
            }
        }
        if (_walking == 0 && _holes > 32 && _holes * 4 > _keys.size()) {
            Compact();
        }
    }

    template <class F>
    void Walk(F&& call) {
        ++_walking;
        // No reallocation while walking: additions wait, removals write nulls.
        T* const* items = _items.data();
        const std::size_t count = _items.size();
        // Receivers live wherever they were allocated: fetching the ones a
        // few places ahead hides the cache misses of calling them in turn.
        const std::size_t ahead = count > kPrefetchAhead ? count - kPrefetchAhead : 0;
        auto visit = [&call](T* item) {
            if (item) {
                call(item);
            }
        };
        std::size_t next = 0;
        for (; next < ahead; ++next) {
            __builtin_prefetch(items[next + kPrefetchAhead]);
            visit(items[next]);
        }
        for (; next < count; ++next) {
            visit(items[next]);
        }
        if (--_walking == 0 && !_addedKeys.empty()) {
            auto keys = std::move(_addedKeys);
            auto added = std::move(_addedItems);
            _addedKeys.clear();
            _addedItems.clear();
            for (std::size_t i = 0; i < keys.size(); ++i) {
                InsertNow(keys[i], added[i]);
            }
        }
    }

    void Compact() {
        if (_walking > 0 || _holes == 0) {
            return;
        }
        std::size_t out = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (_items[i]) {
                _keys[out] = _keys[i];
                _items[out] = _items[i];
                ++out;
            }
        }
        _keys.resize(out);
        _items.resize(out);
        _holes = 0;
    }

    std::size_t Count() const { return _items.size() - _holes + _addedItems.size(); }
    void Clear() {
        _keys.clear();
        _items.clear();
        _addedKeys.clear();
        _addedItems.clear();
        _holes = 0;
    }

private:
    static constexpr std::size_t kPrefetchAhead = 8;

    // The index of key, or the size when it is absent.
    std::size_t Locate(long long key) const {
        auto it = std::lower_bound(_keys.begin(), _keys.end(), key);
        return (it != _keys.end() && *it == key) ? static_cast<std::size_t>(it - _keys.begin())
                                                 : _keys.size();
    }

    void InsertNow(long long key, T* item) {
        if (_keys.empty() || _keys.back() < key) {
            _keys.push_back(key);
            _items.push_back(item);
            return;
        }
        auto it = std::lower_bound(_keys.begin(), _keys.end(), key);
        auto index = it - _keys.begin();
        if (it != _keys.end() && *it == key) {
            if (!_items[index]) {
                --_holes;
            }
            _items[index] = item;
            return;
        }
        _keys.insert(it, key);
        _items.insert(_items.begin() + index, item);
    }

    std::vector<long long> _keys;
    std::vector<T*> _items;
    std::vector<long long> _addedKeys;
    std::vector<T*> _addedItems;
    std::size_t _holes = 0;
    int _walking = 0;
};

}  // namespace orv::engine
