#pragma once
// A list of callback receivers kept in key order (the engine's keys are
// instance ids, so this is creation order). Walking it is a plain loop over a
// dense array. While it is walked, removals leave a hole and additions wait
// until the walk is over, so a receiver added during a walk is not called by
// it and one removed is not called any more.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orv::engine {

template <class T>
class CallList {
public:
    void Insert(long long key, T* item) {
        if (_walking > 0) {
            _added.push_back({key, item});
            return;
        }
        InsertNow(key, item);
    }

    void Remove(long long key) {
        auto it = Locate(_entries, key);
        if (it != _entries.end() && it->item) {
            it->item = nullptr;
            ++_holes;
        }
        std::erase_if(_added, [key](const Entry& e) { return e.key == key; });
        if (_walking == 0 && _holes > 32 && _holes * 4 > _entries.size()) {
            Compact();
        }
    }

    template <class F>
    void Walk(F&& call) {
        ++_walking;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (T* item = _entries[i].item) {
                call(item);
            }
        }
        if (--_walking == 0 && !_added.empty()) {
            auto added = std::move(_added);
            _added.clear();
            for (auto& entry : added) {
                InsertNow(entry.key, entry.item);
            }
        }
    }

    void Compact() {
        if (_walking > 0 || _holes == 0) {
            return;
        }
        std::erase_if(_entries, [](const Entry& e) { return e.item == nullptr; });
        _holes = 0;
    }

    std::size_t Count() const { return _entries.size() - _holes + _added.size(); }
    void Clear() {
        _entries.clear();
        _added.clear();
        _holes = 0;
    }

private:
    struct Entry {
        long long key;
        T* item;
    };

    static typename std::vector<Entry>::iterator Locate(std::vector<Entry>& entries,
                                                        long long key) {
        auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const Entry& e, long long k) { return e.key < k; });
        return (it != entries.end() && it->key == key) ? it : entries.end();
    }

    void InsertNow(long long key, T* item) {
        if (_entries.empty() || _entries.back().key < key) {
            _entries.push_back({key, item});
            return;
        }
        auto it = std::lower_bound(_entries.begin(), _entries.end(), key,
                                   [](const Entry& e, long long k) { return e.key < k; });
        if (it != _entries.end() && it->key == key) {
            if (!it->item) {
                --_holes;
            }
            it->item = item;
            return;
        }
        _entries.insert(it, {key, item});
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    std::size_t _holes = 0;
    int _walking = 0;
};

}  // namespace orv::engine
