/*
 * Checks an event that calls its subscribed handlers in order: member functions, plain functions
 * and lambdas. The cases centre on what handlers may do while a firing is under way, and on the
 * event owning the handlers it stores.
 */
#include "foundation/events/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Listener {
    std::vector<int> seen;
    void Take(int value) { seen.push_back(value); }
};

// A plain function has no object to record into, so the test points this at its own vector before
// firing.
std::vector<int>* plainSeen = nullptr;
void PlainHandler(int value)
{
    plainSeen->push_back(value);
}

TEST(Event, CallsEverySubscriptionOncePerFiringAndNothingWithoutHandlers)
{
    TZM_Event<int> event;
    event.Fire(1);  // no handlers: nothing happens, and the event is usable afterwards
    EXPECT_FALSE(event.IsFiring());

    Listener listener;
    std::vector<int> plain;
    plainSeen = &plain;
    event.Subscribe(&listener, &Listener::Take);
    event.Subscribe(&listener, &Listener::Take);  // a second record of the same pair
    event.Subscribe(&PlainHandler);
    event.Fire(7);
    EXPECT_EQ(listener.seen, (std::vector<int> {7, 7}));
    EXPECT_EQ(plain, (std::vector<int> {7}));

    event.SetEnabled(false);
    event.Fire(8);
    EXPECT_EQ(listener.seen.size(), 2u);
}

TEST(Event, NestedFiringIsIgnoredAndTheOuterWalkGoesOn)
{
    TZM_Event<int> event;
    std::vector<int> calls;
    event.Subscribe([&](int value) {
        calls.push_back(value);
        // Were it not ignored, 101 would appear in the calls and the handler would call itself
        // again.
        event.Fire(value + 100);  // ignored: the event is firing
    });
    event.Subscribe([&](int value) { calls.push_back(-value); });
    event.Fire(1);
    EXPECT_EQ(calls, (std::vector<int> {1, -1}));
    EXPECT_FALSE(event.IsFiring());
}

TEST(Event, HandlerSubscribedWhileFiringRunsFromTheNextFiring)
{
    TZM_Event<int> event;
    int late = 0;
    event.Subscribe([&](int) {
        // The first firing takes the count from 1 to 11. The second runs those ten, and adds ten
        // more that do not run yet.
        if (event.HandlerCount() < 20) {  // many subscriptions: storage must not move the running one
            for (int i = 0; i < 10; ++i) {
                event.Subscribe([&](int) { ++late; });
            }
        }
    });
    event.Fire(0);
    EXPECT_EQ(late, 0);
    event.Fire(0);
    EXPECT_EQ(late, 10);
}

TEST(Event, DestroyingTheEventFreesEveryHandlerOnce)
{
    auto token = std::make_shared<int>(0);
    {
        TZM_Event<int> event;
        event.Subscribe([token](int) {});
        event.Subscribe([token](int) {});
        // One reference is the test's own and each stored handler holds one.
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
