/*
 * Keeps handlers and state queries in a hash map keyed by code. Lookups go through find, so an
 * unknown code is reported to the caller and never adds an entry.
 */
#include "workspace/command_table.h"

#include <algorithm>

bool CZM_CommandTable::Register(std::uint32_t code, Handler run, StateQuery state)
{
    if (!run || commands_.contains(code)) {
        return false;
    }
    commands_.emplace(code, Entry {std::move(run), std::move(state)});
    return true;
}

bool CZM_CommandTable::Dispatch(std::uint32_t code) const
{
    const auto found = commands_.find(code);
    if (found == commands_.end()) {
        return false;
    }
    found->second.run();
    return true;
}

std::optional<CZM_CommandState> CZM_CommandTable::StateOf(std::uint32_t code) const
{
    const auto found = commands_.find(code);
    if (found == commands_.end()) {
        return std::nullopt;
    }
    return found->second.state ? found->second.state() : CZM_CommandState {};
}

std::vector<std::uint32_t> CZM_CommandTable::Codes() const
{
    std::vector<std::uint32_t> codes;
    codes.reserve(commands_.size());
    for (const auto& [code, entry] : commands_) {
        codes.push_back(code);
    }
    // The hash map has no order to rely on; sorting makes the list the same whatever the order of
    // registration.
    std::ranges::sort(codes);
    return codes;
}
