/*
 * Carries the password sign-in of the cut server for both ends of a connection. On the server,
 * SetPassword stretches the password into a key, NewChallenge draws the random bytes for a
 * greeting, and Check compares the peer's answer with the one it computes itself. On the sender,
 * ReadGreeting parses the greeting as it arrives and SignInMessage builds the answer. Both ends
 * share DeriveSignInKey and Proof, so a change to either must reach both. The gate also keeps
 * recent failures and the peers that got in, which decide whether an answer is looked at.
 */
#include "cutting/network/local_network_sign_in.h"

#include "cutting/network/talvo_local_network_receiver.h"
#include "foundation/crypto/keyed_digest.h"
#include "foundation/crypto/sealed_payload.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kOpen = "open";
constexpr std::string_view kMethod = "pbkdf2-sha256";
// The length can be a literal: HMAC-SHA-256 gives 32 bytes and Hex writes two digits for each.
constexpr std::string_view kSignInHeader = "cmd:auth;64;";

std::string Hex(std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

/// The bytes of exactly out.size() * 2 lower-case hexadecimal digits.
bool ReadHex(std::string_view text, std::span<std::uint8_t> out)
{
    // On false, out may already be partly overwritten, so callers must discard it.
    if (text.size() != out.size() * 2) {
        return false;
    }
    const auto value = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = value(text[2 * i]);
        const int low = value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

// Cuts the word and the space after it off the front of `text`. With no space left, the word is
// the whole rest and `text` becomes empty; a further call then yields an empty word, which the
// checks in Read refuse.
std::string_view NextWord(std::string_view& text)
{
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return word;
}

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Proof(const CZM_SignInKey& key, std::span<const std::uint8_t> challenge)
{
    return Hex(CryptoHmacSha256(key, challenge));
}

}  // namespace

std::string CZM_SignInChallenge::Message() const
{
    if (!AsksPassword()) {
        return FormatLocalNetworkMessage("challenge", kOpen);
    }
    // With 200000 iterations this is 13 + 1 + 6 + 1 + 32 + 1 + 32 = 86 characters, within the 255
    // that ReadGreeting accepts.
    const std::string payload
        = std::string(kMethod) + " " + std::to_string(iterations) + " " + Hex(salt) + " " + Hex(challenge);
    return FormatLocalNetworkMessage("challenge", payload);
}

std::optional<CZM_SignInChallenge> CZM_SignInChallenge::Read(std::string_view payload)
{
    if (payload == kOpen) {
        return CZM_SignInChallenge {};
    }
    CZM_SignInChallenge read;
    if (NextWord(payload) != kMethod) {
        return std::nullopt;
    }
    const std::string_view count = NextWord(payload);
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), read.iterations);
    // The number must fill the whole word, so "200000x" is refused. The lower bound also keeps out
    // 0, which AsksPassword would take for an open server.
    if (error != std::errc() || end != count.data() + count.size() || read.iterations < kMinIterations
        || read.iterations > kMaxIterations) {
        return std::nullopt;
    }
    // The operands run left to right and each NextWord consumes its word, so the salt must be read
    // before the challenge.
    if (!ReadHex(NextWord(payload), read.salt) || !ReadHex(NextWord(payload), read.challenge)
        || !payload.empty()) {
        return std::nullopt;
    }
    return read;
}

// Keeps nothing between calls, so the caller passes everything received so far each time. Bytes
// after the announced payload are ignored.
std::optional<CZM_SignInChallenge> ReadGreeting(std::string_view bytes, bool& broken)
{
    constexpr std::string_view kHeader = "cmd:challenge;";
    constexpr std::size_t kMaxPayload = 255;
    broken = false;
    if (bytes.size() < kHeader.size()) {
        // "cmd:ch" may still grow into the header and waits; "cmd:x" cannot and is broken.
        broken = !kHeader.starts_with(bytes);
        return std::nullopt;
    }
    if (!bytes.starts_with(kHeader)) {
        broken = true;
        return std::nullopt;
    }
    bytes.remove_prefix(kHeader.size());
    const std::size_t separator = bytes.find(';');
    std::size_t length = 0;
    const auto [end, error]
        = std::from_chars(bytes.data(), bytes.data() + std::min(separator, bytes.size()), length);
    if (separator == std::string_view::npos) {
        // At most three digits can precede the separator, as 255 is the largest length: "25" waits
        // for more, "2555" and "2x" are broken.
        broken = bytes.size() > 3 || end != bytes.data() + bytes.size();
        return std::nullopt;
    }
    if (separator == 0 || error != std::errc() || end != bytes.data() + separator || length > kMaxPayload) {
        broken = true;
        return std::nullopt;
    }
    const std::string_view payload = bytes.substr(separator + 1);
    if (payload.size() < length) {
        return std::nullopt;
    }
    auto challenge = CZM_SignInChallenge::Read(payload.substr(0, length));
    broken = !challenge;
    return challenge;
}

// SetPassword runs this once per password and SignInMessage once per answer, so the server's cost
// for each Check is a single HMAC.
CZM_SignInKey DeriveSignInKey(std::string_view password, std::span<const std::uint8_t> salt,
                              std::uint32_t iterations)
{
    CZM_SignInKey key {};
    if (const auto derived = CryptoPbkdf2(AsBytes(password), salt, iterations, key.size())) {
        std::copy(derived->begin(), derived->end(), key.begin());
    }
    return key;
}

std::string SignInMessage(std::string_view password, const CZM_SignInChallenge& challenge)
{
    const CZM_SignInKey key = DeriveSignInKey(password, challenge.salt, challenge.iterations);
    return std::string(kSignInHeader) + Proof(key, challenge.challenge);
}

void CZM_SignInGate::SetPassword(bool required, std::string_view password)
{
    // Peers that knew the old password lose their standing with it. The failures stay, so setting
    // a password does not end a hold-off.
    key_.reset();
    knownPeers_.clear();
    if (!required) {
        return;
    }
    const std::vector<std::uint8_t> salt = CryptoRandomBytes(salt_.size());
    std::copy(salt.begin(), salt.end(), salt_.begin());
    key_ = DeriveSignInKey(password, salt_, kIterations);
}

CZM_SignInChallenge CZM_SignInGate::NewChallenge() const
{
    CZM_SignInChallenge challenge;
    // Without a key the default challenge goes out, whose 0 iterations make Message write "open".
    if (!key_) {
        return challenge;
    }
    challenge.iterations = kIterations;
    challenge.salt = salt_;
    const std::vector<std::uint8_t> fresh = CryptoRandomBytes(challenge.challenge.size());
    std::copy(fresh.begin(), fresh.end(), challenge.challenge.begin());
    return challenge;
}

void CZM_SignInGate::Forget(Clock::time_point now)
{
    // Entries are appended in time order, so the loop can stop at the first one still inside the
    // window. This needs callers to pass times that do not go back.
    while (!failures_.empty() && now - failures_.front().first >= kFailureWindow) {
        failures_.pop_front();
    }
}

bool CZM_SignInGate::HeldOff(std::string_view peer, Clock::time_point now)
{
    Forget(now);
    const auto own = static_cast<std::size_t>(std::count_if(
        failures_.begin(), failures_.end(), [peer](const auto& f) { return f.second == peer; }));
    // A peer's own count comes first and holds off known peers too; the total below spares them.
    // Four addresses with five failures each reach 20, and then a new address is refused on its
    // first try.
    if (own >= kMaxFailures) {
        return true;
    }
    return failures_.size() >= kMaxFailuresOfAll
        && std::find(knownPeers_.begin(), knownPeers_.end(), peer) == knownPeers_.end();
}

void CZM_SignInGate::NoteSignedIn(std::string_view peer)
{
    const auto known = std::find(knownPeers_.begin(), knownPeers_.end(), peer);
    // Removing and appending again moves a returning peer to the recent end, so the front is the
    // one to drop when the list is full.
    if (known != knownPeers_.end()) {
        knownPeers_.erase(known);
    } else if (knownPeers_.size() == kMaxKnownPeers) {
        knownPeers_.pop_front();
    }
    knownPeers_.emplace_back(peer);
}

// Returns false when no password is set, so it only suits challenges that ask for one.
bool CZM_SignInGate::Check(const CZM_SignInChallenge& challenge, std::span<const std::uint8_t> message,
                           std::string_view peer, Clock::time_point now)
{
    if (!key_ || challenge.salt != salt_) {
        return false;  // the password changed since the challenge was made
    }
    // Nothing is checked while held off, so guesses cannot go faster than the failures allow;
    // the failures kept are bounded by the same counts.
    if (HeldOff(peer, now)) {
        return false;
    }
    // The expected message includes the header, so a wrong header or length fails the same
    // comparison and the peer's bytes need no parsing.
    const std::string expected = std::string(kSignInHeader) + Proof(*key_, challenge.challenge);
    if (CryptoEqualInConstantTime(AsBytes(expected), message)) {
        NoteSignedIn(peer);
        return true;
    }
    // Only compared answers are recorded; refusals while held off add nothing. Five failures at
    // seconds 0 to 4 hold a peer off until second 60, when the first expires, however often it
    // tries meanwhile.
    failures_.emplace_back(now, std::string(peer));
    return false;
}
