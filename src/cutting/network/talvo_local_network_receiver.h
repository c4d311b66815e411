// The local-network cut protocol. A peer sends messages of the form
//
//     "cmd:" name ";" decimal-length ";" payload
//
// back to back on one connection. "cutjob" carries a cut session as XML; "challenge", "auth" and
// "welcome" sign the connection in before that (local_network_sign_in.h). The receiver cuts the
// byte stream of a connection that may send jobs into messages however it arrives in blocks,
// refuses oversized or malformed headers and hands complete commands to its callback.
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
/// one), the model it asks that cutter for, and the cutter output to send, block by block in the
/// cutter's own language. Reading a session changes nothing of the cutter: the model is chosen
/// only while the job runs.
class CZM_TalvoLocalNetworkCommand_CutJob final : public CZM_TalvoLocalNetworkCommand {
public:
    CZM_TalvoLocalNetworkCommand_CutJob()
        : CZM_TalvoLocalNetworkCommand(kCutJob)
    { }

    /// Reads every "talvo_cut_session" element of the document. False for text that is no XML
    /// document, or when a session names a cutter that is not in the list.
    [[nodiscard]] bool Parse(std::span<const std::uint8_t> payload) override;

    CZM_TalvoCutter* GetCutter() const { return cutter_; }
    /// The model the session names, empty when it names none (the cutter's own is used).
    const std::string& GetModelName() const { return model_; }
    const std::vector<std::vector<std::uint8_t>>& GetBlocks() const { return blocks_; }

private:
    CZM_TalvoCutter* cutter_ = nullptr;
    std::string model_;
    std::vector<std::vector<std::uint8_t>> blocks_;
};

/// A sign-in message: the proof that answers a connection's challenge (see
/// local_network_sign_in.h). The server checks sign-ins before a connection's bytes reach the
/// receiver, so one that arrives later is read and passed on, never trusted.
class CZM_TalvoLocalNetworkCommand_Auth final : public CZM_TalvoLocalNetworkCommand {
public:
    CZM_TalvoLocalNetworkCommand_Auth()
        : CZM_TalvoLocalNetworkCommand(kAuth)
    { }

    /// False unless the payload is 64 lower-case hexadecimal digits.
    [[nodiscard]] bool Parse(std::span<const std::uint8_t> payload) override;

    const std::string& GetProof() const { return proof_; }

private:
    std::string proof_;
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
    /// Bytes set aside for a payload before any of it has arrived.
    static constexpr std::size_t kPayloadReserve = 64 * 1024;

    CZM_TalvoLocalNetworkReceiver() = default;

    /// A new peer: whatever was collected is dropped.
    void Reset();
    void SetCallback(Callback callback) { callback_ = std::move(callback); }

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
};
