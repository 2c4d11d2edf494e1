/*
 * Compares formatted strings with the expected text, and checks that an event calls its handlers
 * in the order they were added.
 */
#include "engine/Format.h"

#include <gtest/gtest.h>

#include "engine/Event.h"

namespace orv {

TEST(Format, FillsNumberedHolesAndKeepsTheRest) {
    struct Case {
        std::string expected, actual;
    };
    // Doubled braces become single literal ones, and a hole with no argument, such as {2}, stays
    // as written.
    Case cases[] = {
        {"a 1 b", Format("a {0} b", 1)},
        {"x-y-x", Format("{0}-{1}-{0}", "x", "y")},
        {"True False", Format("{0} {1}", true, false)},
        {"0.5 1.25", Format("{0} {1}", 0.5f, 1.25)},
        {"{0} {2}", Format("{{0}} {2}", 7)},
        {"{x}", Format("{x}", 1)},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.expected, c.actual);
    }
}

TEST(Event, RaisesInOrderAndAllowsRemovalWhileRaising) {
    Event<void(int)> event;
    std::vector<int> seen;
    EventHandle second = 0;
    event.Add([&](int v) {
        seen.push_back(v);
        // The removed handler still gets the raise in progress: Raise(1) records 1 and 10,
        // Raise(2) only 2.
        event.Remove(second);
    });
    second = event.Add([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ((std::vector<int>{1, 10, 2}), seen);
}

}  // namespace orv
