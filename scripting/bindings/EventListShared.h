#pragma once
// A toolkit event list as the scripts hold it: the component that owns the
// list and the list inside it. Once the component is destroyed the handle
// reads as empty, so a script that kept it adds nothing to freed memory.

#include <memory>

#include "engine/Object.h"
#include "scripting/bind/Registry.h"
#include "toolkit/EventList.h"

namespace orv {

struct EventListRef {
    engine::Ref<engine::Object> owner;
    toolkit::EventList* list = nullptr;

    // The list, or null once its owner is gone.
    toolkit::EventList* Get() const { return owner ? list : nullptr; }
};

// A property getter handing out the event list `member` of a component.
template <class C>
auto EventListOf(toolkit::EventList C::*member) {
    return [member](C& component) {
        return std::make_shared<EventListRef>(
            EventListRef{engine::Ref<engine::Object>(&component), &(component.*member)});
    };
}

}  // namespace orv

template <>
struct orv::bind::SharedClass<orv::EventListRef> {
    static constexpr const char* Name = "EventList";
};
