// Signing in to the local-network cut server. The server greets every peer it accepts with a
// challenge message:
//
//     cmd:challenge;4;open                                       no password is asked
//     cmd:challenge;<n>;pbkdf2-sha256 <iterations> <salt> <challenge>
//
// salt and challenge are 32 lower-case hexadecimal digits each (16 bytes): the salt is drawn anew
// whenever the password is set, the challenge for every connection. A peer that knows the
// password answers with
//
//     cmd:auth;64;<proof>
//
// where proof is the lower-case hexadecimal HMAC-SHA-256 of the challenge's 16 bytes under the
// key PBKDF2-HMAC-SHA-256(password as UTF-8, salt, iterations, 32 bytes). A good proof is
// answered with "cmd:welcome;0;" and the connection may then send cut jobs; anything else ends
// the connection. A proof is good for the one connection whose challenge it answers.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

using CZM_SignInKey = std::array<std::uint8_t, 32>;

/// What the server asks one connection.
struct CZM_SignInChallenge {
    /// Iterations of the key stretching; 0 when no password is asked.
    std::uint32_t iterations = 0;
    std::array<std::uint8_t, 16> salt {};
    std::array<std::uint8_t, 16> challenge {};

    bool AsksPassword() const { return iterations != 0; }
    /// The framed greeting sent to the peer.
    std::string Message() const;
    /// The challenge of a greeting's payload; nothing for any other text, or for an iteration
    /// count outside the range a sender accepts (too few would make a captured exchange cheap
    /// to guess from, too many would stall the sender).
    static std::optional<CZM_SignInChallenge> Read(std::string_view payload);

    static constexpr std::uint32_t kMinIterations = 100'000;
    static constexpr std::uint32_t kMaxIterations = 10'000'000;
};

/// The key both ends stretch from the password.
CZM_SignInKey DeriveSignInKey(std::string_view password, std::span<const std::uint8_t> salt,
                              std::uint32_t iterations);
/// The sign-in message that answers the challenge with the password.
std::string SignInMessage(std::string_view password, const CZM_SignInChallenge& challenge);

/// The challenge of a greeting received so far: nothing while `bytes` may still become one, and
/// nothing with `broken` set when they cannot.
std::optional<CZM_SignInChallenge> ReadGreeting(std::string_view bytes, bool& broken);

/// The server's answer to a good sign-in.
inline constexpr std::string_view kSignInWelcome = "cmd:welcome;0;";
/// The length of every sign-in message: "cmd:auth;64;" and the proof.
inline constexpr std::size_t kSignInMessageSize = 76;

/// The server's side: the password asked of new connections, their challenges, and the counts
/// of recent failed sign-ins that hold off anyone guessing the password. Failures are counted
/// per peer address, so that one peer's guesses never lock out another's right password; and
/// for all peers together, so that guesses from many addresses stay as slow, with a peer that
/// has signed in before still let in while they do.
class CZM_SignInGate {
public:
    using Clock = std::chrono::steady_clock;
    /// Iterations the server asks for; the key is stretched once per password.
    static constexpr std::uint32_t kIterations = 200'000;
    /// While this many sign-ins from one peer failed within kFailureWindow, that peer's
    /// sign-ins are refused unchecked.
    static constexpr std::size_t kMaxFailures = 5;
    /// While this many sign-ins from all peers together failed within kFailureWindow, only the
    /// peers that signed in since the password was set are checked; others are refused unchecked.
    static constexpr std::size_t kMaxFailuresOfAll = 20;
    static constexpr std::chrono::seconds kFailureWindow {60};
    /// Peers remembered as having signed in; the longest unseen is forgotten first.
    static constexpr std::size_t kMaxKnownPeers = 16;

    /// Without `required` any peer may send jobs without signing in. Each call draws a new salt,
    /// so no key of an earlier password fits.
    void SetPassword(bool required, std::string_view password);
    bool AsksPassword() const { return key_.has_value(); }

    /// A fresh challenge for a new connection.
    CZM_SignInChallenge NewChallenge() const;
    /// Whether `message` (the first kSignInMessageSize bytes of the peer at address `peer`)
    /// answers the challenge. A wrong or malformed answer counts as a failure of that peer.
    [[nodiscard]] bool Check(const CZM_SignInChallenge& challenge, std::span<const std::uint8_t> message,
                             std::string_view peer, Clock::time_point now = Clock::now());

private:
    bool HeldOff(std::string_view peer, Clock::time_point now);
    void Forget(Clock::time_point now);
    void NoteSignedIn(std::string_view peer);

    std::optional<CZM_SignInKey> key_;
    std::array<std::uint8_t, 16> salt_ {};
    std::deque<std::pair<Clock::time_point, std::string>> failures_;  // of every peer, oldest first
    std::deque<std::string> knownPeers_;  // signed in with this password, most recent last
};
