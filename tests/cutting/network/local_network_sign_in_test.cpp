#include "cutting/network/local_network_sign_in.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The payload of a framed greeting.
std::string PayloadOf(const std::string& message)
{
    return message.substr(message.find(';', message.find(';') + 1) + 1);
}

/// The user's own phone, and a peer that guesses.
constexpr std::string_view kPhone = "127.0.0.1";
constexpr std::string_view kIntruder = "127.0.0.9";

}  // namespace

TEST(LocalNetworkSignIn, GreetingsReadBackAndOddOnesAreRefused)
{
    CZM_SignInGate gate;
    EXPECT_EQ(gate.NewChallenge().Message(), "cmd:challenge;4;open");
    gate.SetPassword(true, "mat-42");
    const CZM_SignInChallenge challenge = gate.NewChallenge();
    const std::string message = challenge.Message();
    EXPECT_EQ(message.rfind("cmd:challenge;86;pbkdf2-sha256 200000 ", 0), 0U) << message;

    // Whole, or arriving piece by piece, the greeting gives the same challenge.
    bool broken = true;
    const auto read = ReadGreeting(message, broken);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->iterations, challenge.iterations);
    EXPECT_EQ(read->salt, challenge.salt);
    EXPECT_EQ(read->challenge, challenge.challenge);
    for (std::size_t cut = 0; cut < message.size(); ++cut) {
        EXPECT_FALSE(ReadGreeting(message.substr(0, cut), broken)) << cut;
        EXPECT_FALSE(broken) << cut;
    }

    const std::string salt(32, 'a');
    for (const std::string& payload : std::vector<std::string> {
             std::string("pbkdf2-sha256 1000 ") + salt + " " + salt,  // too few iterations to resist guessing
             "pbkdf2-sha256 99999999 " + salt + " " + salt,  // too many for the sender
             "pbkdf2-sha256 200000 " + salt.substr(1) + " " + salt,  // a short salt
             "pbkdf2-sha256 200000 " + salt + " " + std::string(32, 'G'),  // not hexadecimal
             "pbkdf2-sha256 200000 " + salt + " " + salt + " more",
             "sha1 200000 " + salt + " " + salt,
             std::string("Open"),
         }) {
        EXPECT_FALSE(CZM_SignInChallenge::Read(payload)) << payload;
    }
    for (const std::string_view greeting : {"cmd:cutjob;4;open", "cmd:challenge;x;", "cmd:challenge;9999;"})
        EXPECT_FALSE(ReadGreeting(greeting, broken) || !broken) << greeting;
    EXPECT_TRUE(CZM_SignInChallenge::Read(PayloadOf(message)));
}

TEST(LocalNetworkSignIn, AProofHoldsForItsOwnChallengeAndPasswordOnly)
{
    CZM_SignInGate gate;
    gate.SetPassword(true, "mat-42");
    const CZM_SignInChallenge first = gate.NewChallenge();
    const CZM_SignInChallenge second = gate.NewChallenge();
    EXPECT_NE(first.challenge, second.challenge);

    const std::string signIn = SignInMessage("mat-42", first);
    ASSERT_EQ(signIn.size(), kSignInMessageSize);
    EXPECT_EQ(signIn.rfind("cmd:auth;64;", 0), 0U);
    EXPECT_TRUE(gate.Check(first, Bytes(signIn), kPhone));
    EXPECT_FALSE(gate.Check(second, Bytes(signIn), kPhone))
        << "a captured sign-in answers no other challenge";
    EXPECT_FALSE(gate.Check(second, Bytes(SignInMessage("mat-43", second)), kPhone));

    // A new password draws a new salt: challenges made before it no longer hold.
    gate.SetPassword(true, "mat-42");
    EXPECT_FALSE(gate.Check(first, Bytes(signIn), kPhone));
    const CZM_SignInChallenge third = gate.NewChallenge();
    EXPECT_NE(third.salt, first.salt);
    EXPECT_TRUE(gate.Check(third, Bytes(SignInMessage("mat-42", third)), kPhone));
}

// A peer's failed sign-ins hold off that peer, even with the right password, for a while; the
// user's own machine at another address still signs in.
TEST(LocalNetworkSignIn, FailedSignInsHoldOffThatPeerOnlyForAWhile)
{
    CZM_SignInGate gate;
    gate.SetPassword(true, "mat-42");
    const auto start = CZM_SignInGate::Clock::now();
    for (std::size_t i = 0; i < CZM_SignInGate::kMaxFailures; ++i) {
        const CZM_SignInChallenge challenge = gate.NewChallenge();
        EXPECT_FALSE(gate.Check(challenge, Bytes(SignInMessage("guess", challenge)), kIntruder, start));
    }
    const CZM_SignInChallenge challenge = gate.NewChallenge();
    const std::string right = SignInMessage("mat-42", challenge);
    const auto later = start + std::chrono::seconds(30);
    EXPECT_FALSE(gate.Check(challenge, Bytes(right), kIntruder, later));
    EXPECT_TRUE(gate.Check(challenge, Bytes(right), kPhone, later)) << "another peer is not held off";
    EXPECT_TRUE(gate.Check(challenge, Bytes(right), kIntruder, start + CZM_SignInGate::kFailureWindow));
}

// Guesses spread over many addresses are bounded all together: past the bound only a peer that
// signed in before is checked, until the failures age out of the window.
TEST(LocalNetworkSignIn, GuessesFromManyAddressesHoldOffStrangersButNotAKnownPeer)
{
    CZM_SignInGate gate;
    gate.SetPassword(true, "mat-42");
    const auto start = CZM_SignInGate::Clock::now();
    const CZM_SignInChallenge challenge = gate.NewChallenge();
    const std::string right = SignInMessage("mat-42", challenge);
    ASSERT_TRUE(gate.Check(challenge, Bytes(right), kPhone, start));
    for (std::size_t i = 0; i < CZM_SignInGate::kMaxFailuresOfAll; ++i) {
        const CZM_SignInChallenge guessed = gate.NewChallenge();
        const std::string address = "127.0.1." + std::to_string(i + 1);
        EXPECT_FALSE(gate.Check(guessed, Bytes(SignInMessage("guess", guessed)), address, start));
    }
    const auto later = start + std::chrono::seconds(30);
    EXPECT_FALSE(gate.Check(challenge, Bytes(right), "127.0.2.1", later)) << "a stranger is held off";
    EXPECT_TRUE(gate.Check(challenge, Bytes(right), kPhone, later)) << "the known peer is not";
    EXPECT_TRUE(gate.Check(challenge, Bytes(right), "127.0.2.1", start + CZM_SignInGate::kFailureWindow));

    // A new password forgets who signed in with the old one.
    gate.SetPassword(true, "mat-42");
    const CZM_SignInChallenge renewed = gate.NewChallenge();
    const auto again = start + 2 * CZM_SignInGate::kFailureWindow;
    for (std::size_t i = 0; i < CZM_SignInGate::kMaxFailuresOfAll; ++i) {
        const std::string address = "127.0.3." + std::to_string(i + 1);
        EXPECT_FALSE(gate.Check(renewed, Bytes(SignInMessage("guess", renewed)), address, again));
    }
    EXPECT_FALSE(gate.Check(renewed, Bytes(SignInMessage("mat-42", renewed)), kPhone, again));
}
