/*
 * Keeps three linked lists: the item objects, the data index each one shows, and the item numbers
 * ordered from top to bottom. A sort call fills them and stacks the items; afterwards each clip
 * move runs WrapContent, which shifts items past a limit to the opposite end and gives them the
 * next index. Labelling goes through UpdateItem, whose callback may destroy items or the whole
 * list, so callers check its result before touching members. Start must come before a sort, since
 * it finds the panel and scroll view.
 */
#include "ui/layout/FlexibleWrapContent.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/WidgetBounds.h"

namespace orv::ui {

void FlexibleWrapContent::Start() {
    _transform = GetTransform();
    _panel = toolkit::UIPanel::Find(_transform->Parent());
    _scrollView = engine::Ref<toolkit::UIScrollView>(
        _panel ? _panel->GetSceneObject()->GetComponent<toolkit::UIScrollView>() : nullptr);
    if (!_panel) {
        return;
    }
    _lastClipOffset = _panel->clipOffset();
    _clipMoveHandle = _panel->onClipMove.Add([this](toolkit::UIPanel*) {
        // WrapContent can run a callback that destroys this list, so onScroll is read only after
        // the reference proves it still exists.
        engine::Ref<FlexibleWrapContent> self(this);
        WrapContent();
        if (self && onScroll) {
            onScroll();
        }
    });
}

void FlexibleWrapContent::OnDestroy() {
    onInitializeItem = nullptr;
    onScroll = nullptr;
    if (_panel && _clipMoveHandle) {
        _panel->onClipMove.Remove(_clipMoveHandle);
    }
    _clipMoveHandle = 0;
}

bool FlexibleWrapContent::Usable() const {
    return _panel && _scrollView && _scrollView->movement != toolkit::Movement::Horizontal;
}

void FlexibleWrapContent::SortBasedOnScrollMovement(bool update) {
    ResetItems(false, update);
}

void FlexibleWrapContent::SortAlphabetically(bool update) {
    ResetItems(true, update);
}

void FlexibleWrapContent::ResetItems(bool byName, bool update) {
    if (!Usable()) {
        return;
    }
    _items.clear();
    for (int i = 0; i < _transform->ChildCount(); ++i) {
        engine::Transform* child = _transform->GetChild(i);
        if (!hideInactive || child->GetSceneObject()->ActiveInHierarchy()) {
            _items.emplace_back(child);
        }
    }
    if (byName) {
        std::stable_sort(_items.begin(), _items.end(), [](const auto& a, const auto& b) {
            return a->GetSceneObject()->Name() < b->GetSceneObject()->Name();
        });
    } else {
        std::stable_sort(_items.begin(), _items.end(), [](const auto& a, const auto& b) {
            return a->LocalPosition().y > b->LocalPosition().y;
        });
    }
    const int n = static_cast<int>(_items.size());
    _realIndex.resize(n);
    _sorted.resize(n);
    for (int k = 0; k < n; ++k) {
        // Three items with itemSize 100 get indices -1, -2, -3 and stand at y 0, -100, -200.
        _realIndex[k] = -(k + 1);
        _sorted[k] = k;
    }
    for (int k = 0; k < n; ++k) {
        // A callback for an earlier item may have destroyed this one. Gone items are dropped after
        // the loop, because removing them here would shift the positions still to be visited.
        if (_items[k]) {
            _items[k]->SetLocalPosition({0, static_cast<float>(-k * itemSize), 0});
        }
        if (update && _items[k] && !UpdateItem(k, OwnIndex)) {
            return;
        }
    }
    ForgetGoneItems();
}

bool FlexibleWrapContent::ForgetGoneItems() {
    std::vector<engine::Ref<engine::Transform>> items;
    std::vector<int> realIndex;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]) {
            items.push_back(_items[i]);
            realIndex.push_back(_realIndex[i]);
        }
    }
    if (items.size() == _items.size()) {
        return false;
    }
    _items = std::move(items);
    _realIndex = std::move(realIndex);
    _sorted.resize(_items.size());
    // Removing entries renumbers the items, so the order is rebuilt from the data indices, highest
    // on top. If -2 disappears from -1, -2, -3, the items left are numbered 0 and 1.
    std::iota(_sorted.begin(), _sorted.end(), 0);
    std::stable_sort(_sorted.begin(), _sorted.end(),
                     [this](int a, int b) { return _realIndex[a] > _realIndex[b]; });
    return true;
}

bool FlexibleWrapContent::UpdateItem(int sortedPosition, int dataIndex) {
    if (!onInitializeItem) {
        return true;
    }
    const int item = _sorted[sortedPosition];
    engine::Ref<FlexibleWrapContent> self(this);
    // A copy: the callback may destroy this list, and its function with it.
    auto callback = onInitializeItem;
    callback(_items[item]->GetSceneObject(), sortedPosition,
             dataIndex == OwnIndex ? _realIndex[item] : dataIndex);
    return static_cast<bool>(self);
}

void FlexibleWrapContent::WrapContent() {
    ForgetGoneItems();
    if (!Usable() || _items.empty()) {
        return;
    }
    // Heights by item, and those of the lowest and highest item. The items
    // take `total` of the list between them, each at least its spacing:
    // items shorter than itemSize stand itemSize apart, and moving one by
    // the sum of their heights alone would put it among the others, out of
    // order.
    std::vector<float> heights(_items.size());
    float total = 0;
    std::size_t lowest = 0;
    std::size_t highest = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        heights[i] =
            toolkit::CalculateRelativeWidgetBounds(_items[i].Get(), _items[i].Get()).size().y;
        total += std::max(heights[i], static_cast<float>(itemSize));
        const float y = _items[i]->LocalPosition().y;
        if (y < _items[lowest]->LocalPosition().y) {
            lowest = i;
        }
        if (y > _items[highest]->LocalPosition().y) {
            highest = i;
        }
    }
    const auto corners = _panel->worldCorners();
    // Opposite corners of the panel, taken into the content's local space, average to the height
    // of the view's middle. Item distances are measured from there.
    const float mid = (_transform->InverseTransformPoint(corners[0]).y +
                       _transform->InverseTransformPoint(corners[2]).y) *
                      0.5f;
    const float view = _panel->GetViewSize().y;
    // An item has to be fully out of view, and at least half the total span away, before it moves.
    // With a view of 400 and six items of 100, the limits are -300 and 300; with five items they
    // are still -300 and 300, since half the span is just 250.
    const float lowerLimit = std::min(-view / 2 - heights[lowest], -total / 2);
    const float upperLimit = std::max(heights[highest] + view / 2, total / 2);

    const engine::Vector2 clipOffset = _panel->clipOffset();
    const float delta = (_lastClipOffset - clipOffset).y;
    // A falling or unchanged clip offset counts as moving down the list. The walk then starts at
    // the top item, otherwise at the bottom one, so it meets the items being left behind first and
    // can stop at the first one within the limits.
    const bool down = delta >= 0;
    const int n = static_cast<int>(_sorted.size());
    auto [minUsed, maxUsed] = std::minmax_element(_realIndex.begin(), _realIndex.end());
    int smallest = *minUsed;
    int largest = *maxUsed;

    // Starts true if the item at the end being approached is active. A beyond-limit item that
    // cannot move clears it, and so does an upward pass whose bottom item is still within the
    // limits.
    bool atEnd = _items[_sorted[down ? n - 1 : 0]]->GetSceneObject()->ActiveSelf();
    bool moved = false;
    for (int step = 0; step < n; ++step) {
        const int position = down ? step : n - 1 - step;
        const int item = _sorted[position];
        engine::Transform* t = _items[item].Get();
        engine::Vector3 p = t->LocalPosition();
        const float d = p.y - mid;
        if (d <= lowerLimit) {
            const int next = largest + 1;
            if (!down && IndexAllowed(next)) {
                p.y += total;
                t->SetLocalPosition(p);
                // largest advances with the item, so a second item moved in the same pass gets the
                // following index instead of a duplicate.
                _realIndex[item] = largest = next;
                if (!UpdateItem(position, next)) {
                    return;
                }
                // Dropping items rebuilds _sorted and makes n and position stale, so the pass ends
                // here. The clip offset is stored first, so the next pass measures its direction
                // from this point.
                if (ForgetGoneItems()) {
                    _lastClipOffset = clipOffset;
                    return;  // the callback took items away; the next pass goes on
                }
                moved = true;
            } else {
                atEnd = false;
            }
        } else if (d >= upperLimit) {
            const int next = smallest - 1;
            if (down && IndexAllowed(next)) {
                // Shifting by the whole span puts the top item below the others: with a total of
                // 600, an item at y 0 goes to -600.
                p.y -= total;
                t->SetLocalPosition(p);
                _realIndex[item] = smallest = next;
                if (!UpdateItem(position, next)) {
                    return;
                }
                if (ForgetGoneItems()) {
                    _lastClipOffset = clipOffset;
                    return;  // the callback took items away; the next pass goes on
                }
                moved = true;
            } else {
                atEnd = false;
            }
        } else {
            atEnd = atEnd && (down || step != 0);
            break;
        }
    }
    if (moved) {
        // Sorting waits until the walk is over because the walk reads positions from _sorted. If
        // -1 of -1, -2, -3 became -4, the order changes from 0, 1, 2 to 1, 2, 0.
        std::stable_sort(_sorted.begin(), _sorted.end(),
                         [this](int a, int b) { return _realIndex[a] > _realIndex[b]; });
    }
    _lastClipOffset = clipOffset;
    if (!_scrollView) {
        return;  // a callback destroyed it
    }
    // The scroll view is held within its panel unless atEnd survived the pass, that is, unless
    // recycling can still supply items in this direction.
    _scrollView->restrictWithinPanel = !atEnd;
    _scrollView->InvalidateBounds();
}

}  // namespace orv::ui
