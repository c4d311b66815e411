/*
 * Turns the account exchange with the store into text and back. The store address is read from the
 * preferences and checked before page addresses are built from it. Requests go out as
 * percent-encoded name=value pairs, and replies come back as name=value lines that are refused
 * whole when malformed. The list of duplicate positions is read leniently instead: bad entries are
 * skipped and the rest kept.
 */
#include "online/account_protocol.h"

#include "foundation/preferences/preference_store.h"
#include "foundation/strings/ascii_case.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first because std::equal reads as many characters of the text as the
    // prefix has.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return AsciiToLower(static_cast<unsigned char>(a))
                   == AsciiToLower(static_cast<unsigned char>(b));
           });
}

// Expects the port already stripped and an IPv6 host still in its brackets; the comparison is
// exact, so upper case does not match.
bool IsLoopbackHost(std::string_view host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

const std::string& TalvoStoreAddress()
{
    // Worked out once, on the first call, so a preference changed later is not seen during this
    // run. It is empty when the store does not open, the key is missing or the address is refused.
    static const std::string address = [] {
        CZM_PreferenceStore store;
        if (!store.Open()) {
            return std::string();
        }
        CZM_String text;
        if (!store.GetString(kStoreAddressKey, text) || !IsSafeStoreAddress(text.str())) {
            return std::string();
        }
        return text.str();
    }();
    return address;
}

bool IsSafeStoreAddress(std::string_view address)
{
    const bool https = StartsWithNoCase(address, "https://");
    const bool http = StartsWithNoCase(address, "http://");
    if (!https && !http) {
        return false;
    }
    const std::string_view rest = address.substr(https ? 8 : 7);
    if (rest.find_first_of("@?#\\ \t\r\n") != std::string_view::npos) {
        return false;
    }
    std::string_view host = rest.substr(0, rest.find('/'));
    if (host.empty()) {
        return false;
    }
    // Strip a port; a bracketed IPv6 host keeps its brackets.
    const auto bracket = host.rfind(']');
    const auto colon = host.rfind(':');
    // Only a colon after the bracket starts a port: "[::1]:8080" has its bracket at 4 and last
    // colon at 5 and becomes "[::1]", while in "[::1]" the last colon is at 2 and nothing is cut.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = host.substr(0, colon);
    }
    if (host.empty()) {
        return false;
    }
    // Plain http would send the password readable by anyone on the way, so it is only for a
    // store on this very machine.
    return https || IsLoopbackHost(host);
}

std::string StorePageUrl(std::string_view address, std::string_view path)
{
    while (!address.empty() && address.back() == '/') {
        address.remove_suffix(1);
    }
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    std::string url(address);
    url += '/';
    url += path;
    return url;
}

std::string EncodeAccountFields(const CZM_AccountFields& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        // Names and values are both escaped, so an '&' or '=' inside them cannot split a pair. The
        // string from curl has to be freed with curl_free, and a failed escape leaves an empty
        // piece.
        const auto escape = [](const std::string& text) {
            const std::unique_ptr<char, decltype(&curl_free)> escaped(
                curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
            return escaped ? std::string(escaped.get()) : std::string();
        };
        if (!body.empty()) {
            body += '&';
        }
        body += escape(name);
        body += '=';
        body += escape(value);
    }
    return body;
}

std::string_view CZM_AccountAnswer::Get(std::string_view name) const
{
    const auto found = values.find(name);
    return found == values.end() ? std::string_view() : std::string_view(found->second);
}

// The first line that is not blank has to be "result=" and a whole number. "result=0\r\nnote=a=b"
// gives result 0 and note "a=b", since only the first '=' splits a line.
std::optional<CZM_AccountAnswer> ParseAccountAnswer(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > kMaxAccountReplyBytes) {
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CZM_AccountAnswer answer;
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (first) {
            if (name != "result") {
                return std::nullopt;
            }
            const auto [end, error]
                = std::from_chars(value.data(), value.data() + value.size(), answer.result);
            // Reading has to stop at the very end of the value, so "1x" is refused as well as an
            // empty value.
            if (error != std::errc() || end != value.data() + value.size()) {
                return std::nullopt;
            }
            first = false;
        }
        // A name that comes twice keeps its last value.
        answer.values.insert_or_assign(std::string(name), std::string(value));
    }
    // Still set when the reply held blank lines alone.
    if (first) {
        return std::nullopt;
    }
    return answer;
}

// Keeps the order of the text and drops repeats, non-numbers and positions outside 0 to count - 1:
// "2,0,2,x,9" with a count of 5 gives 2, 0.
std::vector<int> ParseDuplicatePositions(std::string_view text, int count)
{
    std::vector<int> positions;
    std::size_t start = 0;
    // Start may equal the size, after a trailing comma or for empty text; that empty piece fails
    // to parse and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view piece = text.substr(start, end - start);
        int value = -1;
        const auto [stop, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (error == std::errc() && stop == piece.data() + piece.size() && value >= 0 && value < count
            && std::find(positions.begin(), positions.end(), value) == positions.end()) {
            positions.push_back(value);
        }
        start = end + 1;
    }
    return positions;
}
