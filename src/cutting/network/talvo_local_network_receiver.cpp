/*
 * Turns the byte stream of a connection into cut-job and sign-in commands. Feed runs a state
 * machine over magic, name, length and payload; its progress lives in members, so a message may be
 * split anywhere between calls. A finished payload goes through Complete to CreateCommand, whose
 * Parse call decides whether the callback gets a command or the message is dropped silently. Cut
 * jobs are read as streamed XML, with a handler that fills the command's cutter, model and blocks
 * directly. FormatLocalNetworkMessage writes the same framing for the sending side.
 */
#include "cutting/network/talvo_local_network_receiver.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_stream_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view kMagic = "cmd:";

// A view without a copy: the bytes must outlive its use.
std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The attribute's text, or nothing when the element lacks it.
std::optional<CZM_XmlNode> Attribute(const CZM_XmlNode& element, std::string_view name)
{
    CZM_XmlAttributes attributes;
    CZM_XmlNode value;
    if (!element.GetAttributes(attributes) || !attributes.Get(name, value)) {
        return std::nullopt;
    }
    return value;
}

/// A "cutter" element: the named family of the cutter list and the model asked of it. The
/// cutter is left as it is: a job that is dropped, or waits behind another, must not move the
/// user's model.
bool ParseCutter(const CZM_XmlNode& element, CZM_TalvoCutter*& cutter, std::string& model)
{
    // An element without "company" is accepted and changes nothing, so an earlier cutter and model
    // stay in force.
    if (const auto company = Attribute(element, "company")) {
        const CZM_TalvoCutterGroup* group = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        cutter = group != nullptr ? group->FindCutterByKey(company->GetTextString()) : nullptr;
        if (cutter == nullptr) {
            return false;
        }
        const auto named = Attribute(element, "model");
        // Cleared when no model is named, so that a model from an earlier "cutter" element is not
        // applied to this one.
        model = named ? named->GetTextString() : std::string();
    }
    // "settings" children carry the sender's multi-cut and speed choices; the cutter's own
    // settings stay in force.
    return true;
}

}  // namespace

namespace {

/// Follows a cut session as it is read: the "cutter" and "data" children of each
/// "talvo_cut_session" under the root, each freed once read, and nothing else built. A job may be
/// 64 MiB of small blocks; as one tree it would take many times that.
class CutSessionHandler final : public CZM_XmlStreamHandler {
public:
    CutSessionHandler(CZM_TalvoCutter*& cutter, std::string& model,
                      std::vector<std::vector<std::uint8_t>>& blocks)
        : cutter_(cutter)
        , model_(model)
        , blocks_(blocks)
    { }

    // level_ counts the built elements now open, and a skipped element leaves it unchanged. The
    // count therefore stays right only if Close is called for built elements alone. Anything
    // inside a cutter or data element arrives at level 3 and is skipped.
    CZM_XmlOpen Open(std::string_view name) override
    {
        // Levels: the root is 0, its sessions 1, their cutter and data elements 2.
        const bool wanted = level_ == 0 || (level_ == 1 && name == "talvo_cut_session")
            || (level_ == 2 && (name == "cutter" || name == "data"));
        if (!wanted) {
            return CZM_XmlOpen::Skip;
        }
        ++level_;
        return CZM_XmlOpen::Build;
    }

    CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) override
    {
        // Undoes the step made in Open, so level_ is again the level of the closing element. For a
        // data element it goes from 3 to 2 and the element is handled; for its session it goes
        // from 2 to 1 and there is nothing to do.
        --level_;
        if (level_ != 2) {
            return CZM_XmlClose::Drop;
        }
        if (name == "cutter") {
            return ParseCutter(element, cutter_, model_) ? CZM_XmlClose::Drop : CZM_XmlClose::Stop;
        }
        // Blocks of all sessions join one list in the order they are read. A data element with no
        // "c", or with an empty one, is passed over without failing the job.
        if (const auto data = Attribute(element, "c")) {
            auto bytes = data->GetBinary();
            if (!bytes.empty()) {
                blocks_.push_back(std::move(bytes));
            }
        }
        return CZM_XmlClose::Drop;
    }

private:
    CZM_TalvoCutter*& cutter_;
    std::string& model_;
    std::vector<std::vector<std::uint8_t>>& blocks_;
    int level_ = 0;
};

}  // namespace

bool CZM_TalvoLocalNetworkCommand_CutJob::Parse(std::span<const std::uint8_t> payload)
{
    // Cleared first, so that parsing again does not add to an earlier result. The handler writes
    // straight into these members, so after a false return they may hold part of a job;
    // CreateCommand discards the command then.
    cutter_ = nullptr;
    model_.clear();
    blocks_.clear();
    CutSessionHandler handler(cutter_, model_, blocks_);
    return CZM_XmlStreamReader::ReadText(AsText(payload), handler);
}

bool CZM_TalvoLocalNetworkCommand_Auth::Parse(std::span<const std::uint8_t> payload)
{
    const bool hex = std::all_of(payload.begin(), payload.end(), [](std::uint8_t byte) {
        return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f');
    });
    // all_of is true for an empty payload, so the size test is what refuses it.
    if (payload.size() != 64 || !hex) {
        return false;
    }
    proof_ = std::string(AsText(payload));
    return true;
}

// The length counts the payload's bytes, so the payload may itself contain ';', while the name
// must not. "challenge" with "open" gives "cmd:challenge;4;open".
std::string FormatLocalNetworkMessage(std::string_view name, std::string_view payload)
{
    std::string message(kMagic);
    message.append(name).append(";").append(std::to_string(payload.size())).append(";");
    message.append(payload);
    return message;
}

void CZM_TalvoLocalNetworkReceiver::Reset()
{
    // The callback is kept, so it need not be set again for the next peer.
    state_ = State::Magic;
    magicMatched_ = 0;
    field_.clear();
    kind_ = CZM_TalvoLocalNetworkCommand::kNone;
    payloadLength_ = 0;
    payload_ = {};
}

void CZM_TalvoLocalNetworkReceiver::Feed(std::string_view bytes)
{
    Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void CZM_TalvoLocalNetworkReceiver::Resync(std::uint8_t byte)
{
    // A broken header is dropped; the byte that broke it may already begin the next magic.
    state_ = State::Magic;
    field_.clear();
    // "cmd:cutjob;12cmd:" shows the case: the second 'c' breaks the length field and counts as the
    // first matched character, so the message it starts is not lost.
    magicMatched_ = byte == static_cast<std::uint8_t>(kMagic[0]) ? 1 : 0;
}

void CZM_TalvoLocalNetworkReceiver::Feed(std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t byte = bytes[i];
        switch (state_) {
        case State::Magic:
            ++i;
            // magicMatched_ stays below kMagic.size() here, because it returns to 0 as soon as the
            // fourth character matches.
            if (byte == static_cast<std::uint8_t>(kMagic[magicMatched_])) {
                if (++magicMatched_ == kMagic.size()) {
                    state_ = State::Name;
                    magicMatched_ = 0;
                    field_.clear();
                }
            } else {
                // Looking at the first character is enough, since 'c' occurs only once in the
                // magic: in "ccmd:" the second 'c' starts the match afresh.
                magicMatched_ = byte == static_cast<std::uint8_t>(kMagic[0]) ? 1 : 0;
            }
            break;
        case State::Name:
        case State::Length:
            ++i;
            if (byte != ';') {
                const bool digit = byte >= '0' && byte <= '9';
                // A 32nd character, a zero byte, or a non-digit in the length breaks the header.
                // Refusing non-digits here also means that no sign reaches from_chars below.
                if (field_.size() == kMaxFieldLength || byte == '\0' || (state_ == State::Length && !digit)) {
                    Resync(byte);
                } else {
                    field_.push_back(static_cast<char>(byte));
                }
            } else if (state_ == State::Name) {
                // An unknown name is not an error: its payload is still collected by length, so
                // that the next header is found, and CreateCommand then drops it.
                kind_ = field_ == "cutjob" ? CZM_TalvoLocalNetworkCommand::kCutJob
                    : field_ == "auth"     ? CZM_TalvoLocalNetworkCommand::kAuth
                                           : CZM_TalvoLocalNetworkCommand::kNone;
                field_.clear();
                state_ = State::Length;
            } else {
                std::int64_t length = 0;
                const auto [end, error]
                    = std::from_chars(field_.data(), field_.data() + field_.size(), length);
                // 31 digits can overflow 64 bits, which from_chars reports as an error. 67108864
                // is the largest length taken. The payload of a refused message is not skipped;
                // its bytes are searched for the next magic.
                if (field_.empty() || error != std::errc() || length > kMaxPayloadLength) {
                    Resync(byte);
                    break;
                }
                payloadLength_ = static_cast<std::size_t>(length);
                payload_.clear();
                // Room grows with what arrives, not with what the header claims.
                payload_.reserve(std::min<std::size_t>(payloadLength_, kPayloadReserve));
                field_.clear();
                state_ = State::Payload;
                // The payload state acts only when another byte arrives, so an empty message at
                // the end of a block would otherwise wait for the next one.
                if (payloadLength_ == 0) {
                    Complete();
                }
            }
            break;
        case State::Payload: {
            // Takes no more than the message still lacks. With 6 of 10 bytes collected and 9 at
            // hand, it takes 4 and leaves 5 for the next header.
            const std::size_t take = std::min(bytes.size() - i, payloadLength_ - payload_.size());
            payload_.insert(payload_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                            bytes.begin() + static_cast<std::ptrdiff_t>(i + take));
            i += take;
            if (payload_.size() == payloadLength_) {
                Complete();
            }
            break;
        }
        }
    }
}

void CZM_TalvoLocalNetworkReceiver::Complete()
{
    // The state is put back before the callback runs, so a callback that calls Reset does not
    // disturb a half-finished message. The rest of the block given to Feed is still read
    // afterwards.
    state_ = State::Magic;
    magicMatched_ = 0;
    const auto kind = kind_;
    kind_ = CZM_TalvoLocalNetworkCommand::kNone;
    std::vector<std::uint8_t> payload = std::move(payload_);
    payload_ = {};

    // The command is parsed from the local payload, which ends with this call, so a command must
    // copy what it keeps, as the proof does.
    auto command = CreateCommand(kind, payload);
    if (command == nullptr) {
        return;
    }
    if (callback_) {
        callback_(std::move(command));
    }
}

std::unique_ptr<CZM_TalvoLocalNetworkCommand>
CZM_TalvoLocalNetworkReceiver::CreateCommand(CZM_TalvoLocalNetworkCommand::Kind kind,
                                             std::span<const std::uint8_t> payload)
{
    std::unique_ptr<CZM_TalvoLocalNetworkCommand> command;
    if (kind == CZM_TalvoLocalNetworkCommand::kCutJob) {
        command = std::make_unique<CZM_TalvoLocalNetworkCommand_CutJob>();
    } else if (kind == CZM_TalvoLocalNetworkCommand::kAuth) {
        command = std::make_unique<CZM_TalvoLocalNetworkCommand_Auth>();
    } else {
        return nullptr;
    }
    // Null stands for an unknown kind and for a payload that does not parse alike, so a caller
    // cannot tell the two apart.
    if (!command->Parse(payload)) {
        return nullptr;
    }
    return command;
}
