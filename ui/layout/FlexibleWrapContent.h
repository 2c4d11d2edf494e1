#pragma once
// A recycling vertical list on the content object of a vertical scroll view:
// a fixed set of item objects stands for a longer list of data entries. As
// the content scrolls, an item that leaves the view on one side moves to the
// other and is labelled again (onInitializeItem) with the next data index.
// Data indices count down from -1 at the top. Main thread only.

#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class SceneObject;
class Transform;
}  // namespace orv::engine

namespace orv::toolkit {
class UIPanel;
class UIScrollView;
}  // namespace orv::toolkit

namespace orv::ui {

class FlexibleWrapContent : public engine::Behaviour {
    ORV_TYPE(FlexibleWrapContent, engine::Behaviour)
public:
    // Handed to the labelling step: use the item's own data index.
    static constexpr int OwnIndex = 99999999;

    // Initial vertical spacing of the items.
    int itemSize = 100;
    // Kept for the scripts; the list does not consult it.
    bool cullContent = true;
    // Allowed data indices; equal values mean no limit.
    int minIndex = 0;
    int maxIndex = 0;
    bool hideInactive = false;
    // (item, position in the sorted list, data index)
    std::function<void(engine::SceneObject*, int, int)> onInitializeItem;
    std::function<void()> onScroll;

    // Take the children as items, topmost first (or by name), index them
    // from -1 down and stack them itemSize apart; with update, label each.
    void SortBasedOnScrollMovement(bool update);
    void SortAlphabetically(bool update);
    // The recycling pass (the panel runs it whenever its clip offset moves).
    void WrapContent();

    const std::vector<engine::Ref<engine::Transform>>& items() const { return _items; }
    const std::vector<int>& realIndexList() const { return _realIndex; }
    const std::vector<int>& sortedIndex() const { return _sorted; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool Usable() const;
    void ResetItems(bool byName, bool update);
    // Raises onInitializeItem; false when the callback destroyed this list
    // (nothing of it may be touched then).
    bool UpdateItem(int sortedPosition, int dataIndex);
    // Drops items destroyed since they were taken (a callback may destroy
    // one); true when there were any.
    bool ForgetGoneItems();
    bool IndexAllowed(int index) const {
        return minIndex == maxIndex || (index >= minIndex && index <= maxIndex);
    }

    engine::Transform* _transform = nullptr;
    engine::Ref<toolkit::UIPanel> _panel;
    engine::Ref<toolkit::UIScrollView> _scrollView;
    EventHandle _clipMoveHandle = 0;
    std::vector<engine::Ref<engine::Transform>> _items;
    std::vector<int> _realIndex;
    std::vector<int> _sorted;
    engine::Vector2 _lastClipOffset;
};

}  // namespace orv::ui
