/*
 * Binds one callback object to a member function, then to a plain function, and invokes it after
 * each to see who receives the argument. The listener's text and the global counter record the
 * calls.
 */
#include "foundation/system/callback.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Listener {
    // The result is dropped by Invoke; appending digits makes the order of calls visible, 4 then 2
    // giving "42".
    bool OnAnswer(int answer)
    {
        answers += std::to_string(answer);
        return true;
    }
    void Describe(std::string& out) const { out = "listener"; }
    std::string answers;
};

int plainCalls = 0;
void CountCall(int amount)
{
    plainCalls += amount;
}

TEST(CallbackTest, CallsTheMemberOnItsObjectOrThePlainFunction)
{
    plainCalls = 0;  // a repeated run counts afresh
    Listener listener;
    CZM_Callback<int> callback;
    EXPECT_FALSE(callback.IsBound());
    callback.Invoke(1);  // nothing bound: nothing happens

    callback.Bind(&listener, &Listener::OnAnswer);
    callback.Invoke(4);
    callback.Invoke(2);
    EXPECT_EQ(listener.answers, "42");
    EXPECT_EQ(callback.GetTarget(), &listener);

    callback.Bind(&CountCall);
    callback.Invoke(3);
    EXPECT_EQ(plainCalls, 3);
    // A plain function has no object, so rebinding also clears the earlier target.
    EXPECT_EQ(callback.GetTarget(), nullptr);
    EXPECT_EQ(listener.answers, "42");

    const Listener constant;
    CZM_Callback<std::string&> describe;
    // A const object can be bound through a const member, and the reference argument reaches the
    // caller's own string.
    describe.Bind(&constant, &Listener::Describe);
    std::string out;
    describe.Invoke(out);
    EXPECT_EQ(out, "listener");
}

}  // namespace
