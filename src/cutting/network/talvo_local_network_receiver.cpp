#include "cutting/network/talvo_local_network_receiver.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "foundation/crypto/sha256_digest.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>

namespace {

constexpr std::string_view kMagic = "cmd:";

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ElementName(const CZM_XmlNode& node)
{
    CZM_String name;
    return node.GetName(name) ? name.str() : std::string();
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

/// A "cutter" element: the named family of the cutter list, switched to the named model.
bool ParseCutter(const CZM_XmlNode& element, CZM_TalvoCutter*& cutter)
{
    if (const auto company = Attribute(element, "company")) {
        const CZM_TalvoCutterGroup* group = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        cutter = group != nullptr ? group->FindCutterByKey(company->GetTextString()) : nullptr;
        if (cutter == nullptr) {
            return false;
        }
        if (const auto model = Attribute(element, "model")) {
            cutter->RememberModelIndex();
            (void)cutter->SelectModelByName(model->GetTextString());
        }
    }
    // "settings" children carry the sender's multi-cut and speed choices; the cutter's own
    // settings stay in force.
    return true;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace

bool CZM_TalvoLocalNetworkCommand_CutJob::Parse(std::span<const std::uint8_t> payload)
{
    cutter_ = nullptr;
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (!reader.LoadMemory(AsText(payload)) || !reader.GetRoot(root)) {
        return false;
    }
    CZM_XmlNodeList sessions;
    (void)root.GetChildren(sessions);
    bool ok = true;
    for (int s = 0; s < sessions.GetCount(); ++s) {
        CZM_XmlNode session;
        if (!sessions.GetItem(s, session) || ElementName(session) != "talvo_cut_session") {
            continue;
        }
        CZM_XmlNodeList children;
        (void)session.GetChildren(children);
        for (int c = 0; c < children.GetCount(); ++c) {
            CZM_XmlNode child;
            (void)children.GetItem(c, child);
            const std::string name = ElementName(child);
            if (name == "cutter") {
                if (!ParseCutter(child, cutter_)) {
                    ok = false;
                    break;
                }
            } else if (name == "data") {
                if (const auto data = Attribute(child, "c")) {
                    auto bytes = data->GetBinary();
                    if (!bytes.empty()) {
                        blocks_.push_back(std::move(bytes));
                    }
                }
            }
        }
    }
    return ok;
}

bool CZM_TalvoLocalNetworkCommand_Auth::Parse(std::span<const std::uint8_t> payload)
{
    verified_ = false;
    if (payload.size() < 10) {
        return false;
    }
    const std::string_view text = AsText(payload);
    const std::string_view nonce = text.substr(0, 4);
    nonce_ = std::string(nonce.substr(0, nonce.find('\0')));
    digest_ = std::string(text.substr(4));
    return true;
}

std::string CZM_TalvoLocalNetworkCommand_Auth::DigestInput(std::uint32_t nonce, std::string_view password)
{
    std::string input = std::to_string(nonce) + std::to_string(nonce / 2)
        + CZM_String(std::string(password)).CopyValidUtf8();
    if (input.size() > 127) {
        input.resize(127);
    }
    return input;
}

bool CZM_TalvoLocalNetworkCommand_Auth::Build(std::string_view password, std::uint32_t nonce)
{
    if (nonce == 0) {
        std::random_device source;
        nonce = std::uniform_int_distribution<std::uint32_t>(1000, 9999)(source);
    }
    nonce_ = std::to_string(nonce);
    digest_ = Sha256HexText(DigestInput(nonce, password));
    return true;
}

bool CZM_TalvoLocalNetworkCommand_Auth::Verify(const CZM_TalvoLocalNetworkCommand_Auth& received,
                                               std::string_view password)
{
    const std::string& text = received.nonce_;
    std::uint32_t nonce = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), nonce);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    CZM_TalvoLocalNetworkCommand_Auth expected;
    (void)expected.Build(password, nonce);
    // A nonce of 0 would make Build pick its own, which can never match.
    return nonce != 0 && ConstantTimeEqual(expected.digest_, received.digest_);
}

std::string FormatLocalNetworkMessage(std::string_view name, std::string_view payload)
{
    std::string message(kMagic);
    message.append(name).append(";").append(std::to_string(payload.size())).append(";");
    message.append(payload);
    return message;
}

void CZM_TalvoLocalNetworkReceiver::Reset()
{
    state_ = State::Magic;
    magicMatched_ = 0;
    field_.clear();
    kind_ = CZM_TalvoLocalNetworkCommand::kNone;
    payloadLength_ = 0;
    payload_ = {};
    verified_ = false;
}

void CZM_TalvoLocalNetworkReceiver::SetRequiredPassword(bool required, std::string password)
{
    passwordRequired_ = required;
    password_ = std::move(password);
    verified_ = false;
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
            if (byte == static_cast<std::uint8_t>(kMagic[magicMatched_])) {
                if (++magicMatched_ == kMagic.size()) {
                    state_ = State::Name;
                    magicMatched_ = 0;
                    field_.clear();
                }
            } else {
                magicMatched_ = byte == static_cast<std::uint8_t>(kMagic[0]) ? 1 : 0;
            }
            break;
        case State::Name:
        case State::Length:
            ++i;
            if (byte != ';') {
                const bool digit = byte >= '0' && byte <= '9';
                if (field_.size() == kMaxFieldLength || byte == '\0' || (state_ == State::Length && !digit)) {
                    Resync(byte);
                } else {
                    field_.push_back(static_cast<char>(byte));
                }
            } else if (state_ == State::Name) {
                kind_ = field_ == "cutjob" ? CZM_TalvoLocalNetworkCommand::kCutJob
                    : field_ == "auth"     ? CZM_TalvoLocalNetworkCommand::kAuth
                                           : CZM_TalvoLocalNetworkCommand::kNone;
                field_.clear();
                state_ = State::Length;
            } else {
                std::int64_t length = 0;
                const auto [end, error]
                    = std::from_chars(field_.data(), field_.data() + field_.size(), length);
                if (field_.empty() || error != std::errc() || length > kMaxPayloadLength) {
                    Resync(byte);
                    break;
                }
                payloadLength_ = static_cast<std::size_t>(length);
                payload_.clear();
                payload_.reserve(payloadLength_);
                field_.clear();
                state_ = State::Payload;
                if (payloadLength_ == 0) {
                    Complete();
                }
            }
            break;
        case State::Payload: {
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
    state_ = State::Magic;
    magicMatched_ = 0;
    const auto kind = kind_;
    kind_ = CZM_TalvoLocalNetworkCommand::kNone;
    std::vector<std::uint8_t> payload = std::move(payload_);
    payload_ = {};

    // A cut job from a peer that has not signed in is dropped before its session is read, so it
    // cannot even switch the cutter's model.
    if (kind == CZM_TalvoLocalNetworkCommand::kCutJob && passwordRequired_ && !verified_) {
        return;
    }
    auto command = CreateCommand(kind, payload);
    if (command == nullptr) {
        return;
    }
    if (kind == CZM_TalvoLocalNetworkCommand::kAuth) {
        auto& auth = static_cast<CZM_TalvoLocalNetworkCommand_Auth&>(*command);
        if (passwordRequired_) {
            verified_ = CZM_TalvoLocalNetworkCommand_Auth::Verify(auth, password_);
        }
        auth.SetVerified(verified_);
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
    if (!command->Parse(payload)) {
        return nullptr;
    }
    return command;
}
