// The local-network cut protocol. A peer sends messages of the form
//
//     "cmd:" name ";" decimal-length ";" payload
//
// back to back on one connection, with no replies. "cutjob" carries a cut session as XML,
// "auth" a nonce and a digest of the connection password. CZM_TalvoLocalNetworkReceiver cuts the
// byte stream into messages however it arrives in blocks, refuses oversized or malformed headers
// and hands complete commands to its callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_TalvoCutter;

class CZM_TalvoLocalNetworkCommand {
public:
    enum Kind : std::int32_t { kNone = 0, kCutJob = 1, kAuth = 2 };

    explicit CZM_TalvoLocalNetworkCommand(Kind kind)
        : kind_(kind)
    { }
    virtual ~CZM_TalvoLocalNetworkCommand() = default;
    CZM_TalvoLocalNetworkCommand(const CZM_TalvoLocalNetworkCommand&) = delete;
    CZM_TalvoLocalNetworkCommand& operator=(const CZM_TalvoLocalNetworkCommand&) = delete;

    Kind GetKind() const { return kind_; }
    /// Reads the command from its payload; the base reads nothing.
    [[nodiscard]] virtual bool Parse(std::span<const std::uint8_t> /*payload*/) { return false; }

private:
    Kind kind_;
};

/// A cut session: the cutter it names (from the user's cutter list, null until a session names
/// one) and the cutter output to send, block by block in the cutter's own language.
class CZM_TalvoLocalNetworkCommand_CutJob final : public CZM_TalvoLocalNetworkCommand {
public:
    CZM_TalvoLocalNetworkCommand_CutJob()
        : CZM_TalvoLocalNetworkCommand(kCutJob)
    { }

    /// Reads every "talvo_cut_session" element of the document. False for text that is no XML
    /// document, or when a session names a cutter that is not in the list.
    [[nodiscard]] bool Parse(std::span<const std::uint8_t> payload) override;

    CZM_TalvoCutter* GetCutter() const { return cutter_; }
    const std::vector<std::vector<std::uint8_t>>& GetBlocks() const { return blocks_; }

private:
    CZM_TalvoCutter* cutter_ = nullptr;
    std::vector<std::vector<std::uint8_t>> blocks_;
};

/// The sign-in of a connection: a nonce of at most four digits and the digest of the nonce, half
/// the nonce and the password.
class CZM_TalvoLocalNetworkCommand_Auth final : public CZM_TalvoLocalNetworkCommand {
public:
    CZM_TalvoLocalNetworkCommand_Auth()
        : CZM_TalvoLocalNetworkCommand(kAuth)
    { }

    /// False below 10 bytes. The first four bytes are the nonce (ending early at a zero byte),
    /// the rest is the digest.
    [[nodiscard]] bool Parse(std::span<const std::uint8_t> payload) override;
    /// Fills the nonce and the digest for the password; a nonce of 0 picks one from 1000 to 9999.
    bool Build(std::string_view password, std::uint32_t nonce);
    /// True when the received command's digest is the one its nonce gives with this password.
    static bool Verify(const CZM_TalvoLocalNetworkCommand_Auth& received, std::string_view password);

    /// The payload that Parse reads back: the nonce followed by the digest.
    std::string Payload() const { return nonce_ + digest_; }

    const std::string& GetNonce() const { return nonce_; }
    const std::string& GetDigest() const { return digest_; }
    bool IsVerified() const { return verified_; }
    void SetVerified(bool verified) { verified_ = verified; }

    /// The digest input's form: nonce, nonce / 2 and the password, at most 127 characters.
    static std::string DigestInput(std::uint32_t nonce, std::string_view password);

private:
    std::string nonce_;
    std::string digest_;
    bool verified_ = false;
};

/// Frames one message for the wire.
std::string FormatLocalNetworkMessage(std::string_view name, std::string_view payload);

class CZM_TalvoLocalNetworkReceiver {
public:
    using Callback = std::function<void(std::unique_ptr<CZM_TalvoLocalNetworkCommand>)>;

    /// Longest command name or length field, in characters.
    static constexpr std::size_t kMaxFieldLength = 31;
    /// Largest payload taken; a longer announced message is refused unread.
    static constexpr std::int64_t kMaxPayloadLength = 64 * 1024 * 1024;

    CZM_TalvoLocalNetworkReceiver() = default;

    /// A new peer: whatever was collected is dropped and the peer is not signed in.
    void Reset();
    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    /// With a required password, cut jobs are dropped unread (so no cutter or model is selected)
    /// until the peer signs in with an auth message that verifies against it.
    void SetRequiredPassword(bool required, std::string password);
    bool IsVerified() const { return verified_; }

    /// Takes the next bytes of the stream; complete commands go to the callback as they finish.
    void Feed(std::span<const std::uint8_t> bytes);
    void Feed(std::string_view bytes);

    /// The command of that kind parsed from the payload, or null.
    static std::unique_ptr<CZM_TalvoLocalNetworkCommand>
    CreateCommand(CZM_TalvoLocalNetworkCommand::Kind kind, std::span<const std::uint8_t> payload);

private:
    enum class State { Magic, Name, Length, Payload };

    void Complete();
    void Resync(std::uint8_t byte);

    State state_ = State::Magic;
    std::size_t magicMatched_ = 0;
    std::string field_;
    CZM_TalvoLocalNetworkCommand::Kind kind_ = CZM_TalvoLocalNetworkCommand::kNone;
    std::size_t payloadLength_ = 0;
    std::vector<std::uint8_t> payload_;
    Callback callback_;
    bool passwordRequired_ = false;
    std::string password_;
    bool verified_ = false;
};
