// The small protocol the account session speaks with the design store (docs/online_protocol.md):
// where the store is, how a request's fields are written and how an answer is read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The preference key that holds the store's address; empty (the default) turns the online
/// commands off.
inline constexpr std::string_view kStoreAddressKey = "store_address";

/// The store's web address from the preferences, read once per run; empty when none is set or
/// when the one set is not safe to send a password to.
const std::string& TalvoStoreAddress();

/// An https address, or http to this machine's loopback interface (a store under test). The
/// address has no user part, query or fragment; a trailing slash is allowed.
bool IsSafeStoreAddress(std::string_view address);

/// The address with the page path appended, one slash between them.
std::string StorePageUrl(std::string_view address, std::string_view path);

/// Fields of a request body, in order; a name may repeat.
using CZM_AccountFields = std::vector<std::pair<std::string, std::string>>;

/// application/x-www-form-urlencoded text of the fields.
std::string EncodeAccountFields(const CZM_AccountFields& fields);

/// The largest answer the session reads; the store's answers are a few lines.
inline constexpr std::size_t kMaxAccountReplyBytes = 64 * 1024;

/// An answer: lines "name=value" (LF or CRLF), the first "result=<integer>". Later lines of the
/// same name replace earlier ones. Nothing for anything else.
struct CZM_AccountAnswer {
    int result = 0;
    std::map<std::string, std::string, std::less<>> values;

    /// The value of the name, empty when absent.
    std::string_view Get(std::string_view name) const;
};
std::optional<CZM_AccountAnswer> ParseAccountAnswer(std::span<const std::uint8_t> bytes);

/// Positions of a title check's "duplicates" value ("0,2,5"); positions outside 0..count-1 and
/// repeats are dropped.
std::vector<int> ParseDuplicatePositions(std::string_view text, int count);
