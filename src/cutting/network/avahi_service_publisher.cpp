#include "cutting/network/avahi_service_publisher.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr auto kPublishTimeout = std::chrono::seconds(5);
/// Names tried after the first when others have it, on this host or another, before giving up.
constexpr int kMaxRenames = 10;

}  // namespace

struct CZM_AvahiServicePublisher::State {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    std::vector<CZMNS_BrowseEvent> events;  // guarded by mutex
    std::mutex mutex;
    std::condition_variable changed;
    enum class Outcome { Waiting, Established, Failed } outcome = Outcome::Waiting;
    ServerStartFailure failure = ServerStartFailure::None;  // guarded by mutex: why it Failed
    // What is published; the poll thread renames it when another host has the name.
    std::string name;  // guarded by mutex
    bool renamed = false;  // guarded by mutex: the name changed since it was last taken
    std::string type;
    std::uint16_t port = 0;
    int renames = 0;

    void Settle(Outcome value, ServerStartFailure why = ServerStartFailure::None)
    {
        {
            std::lock_guard lock(mutex);
            outcome = value;
            failure = why;
        }
        changed.notify_all();
    }
};

namespace {

/// The next name for the service: "name #2" after "name", "name #3" after that.
std::string AlternativeName(const std::string& name)
{
    char* alternative = avahi_alternative_service_name(name.c_str());
    std::string next(alternative);
    avahi_free(alternative);
    return next;
}

/// Adds the service to the empty entry group under the state's name and commits it; a name taken
/// by another service of this host is replaced by the next free one. Called with the poll locked.
int AddService(CZM_AvahiServicePublisher::State& s)
{
    std::string name;
    {
        std::lock_guard lock(s.mutex);
        name = s.name;
    }
    int result = AVAHI_ERR_COLLISION;
    for (; s.renames <= kMaxRenames; ++s.renames) {
        result = avahi_entry_group_add_service(s.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                               AvahiPublishFlags(0), name.c_str(), s.type.c_str(), nullptr,
                                               nullptr, s.port, nullptr);
        if (result != AVAHI_ERR_COLLISION) {
            break;
        }
        name = AlternativeName(name);
    }
    if (result >= 0) {
        result = avahi_entry_group_commit(s.group);
    }
    std::lock_guard lock(s.mutex);
    s.renamed = s.renamed || name != s.name;
    s.name = name;
    return result;
}

void OnGroupState(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data)
{
    auto* s = static_cast<CZM_AvahiServicePublisher::State*>(data);
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        s->Settle(CZM_AvahiServicePublisher::State::Outcome::Established);
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        // Another host publishes a service of this name, before ours or at the same time: ours
        // takes the next free name, also long after it was established, so it stays visible.
        {
            std::lock_guard lock(s->mutex);
            s->name = AlternativeName(s->name);
            s->renamed = true;
        }
        avahi_entry_group_reset(group);
        if (++s->renames > kMaxRenames || AddService(*s) < 0) {
            s->Settle(CZM_AvahiServicePublisher::State::Outcome::Failed, ServerStartFailure::NameRefused);
        }
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        s->Settle(CZM_AvahiServicePublisher::State::Outcome::Failed, ServerStartFailure::NameRefused);
    }
}

void OnClientState(AvahiClient* /*client*/, AvahiClientState state, void* data)
{
    if (state == AVAHI_CLIENT_FAILURE) {
        // The daemon went away, or the bus it answers on did.
        static_cast<CZM_AvahiServicePublisher::State*>(data)->Settle(
            CZM_AvahiServicePublisher::State::Outcome::Failed, ServerStartFailure::NoDaemon);
    }
}

void OnBrowse(AvahiServiceBrowser* /*browser*/, AvahiIfIndex /*interface*/, AvahiProtocol /*protocol*/,
              AvahiBrowserEvent event, const char* name, const char* type, const char* /*domain*/,
              AvahiLookupResultFlags /*flags*/, void* data)
{
    if ((event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) || name == nullptr || type == nullptr) {
        return;
    }
    auto* s = static_cast<CZM_AvahiServicePublisher::State*>(data);
    std::lock_guard lock(s->mutex);
    s->events.push_back({event == AVAHI_BROWSER_NEW, name, type});
}

/// The client and its poll thread, made on first use; false when no daemon answers.
bool StartClient(CZM_AvahiServicePublisher::State& s)
{
    if (s.poll != nullptr) {
        return s.client != nullptr;
    }
    s.poll = avahi_threaded_poll_new();
    if (s.poll == nullptr) {
        return false;
    }
    int error = 0;
    s.client
        = avahi_client_new(avahi_threaded_poll_get(s.poll), AvahiClientFlags(0), OnClientState, &s, &error);
    return s.client != nullptr && avahi_threaded_poll_start(s.poll) >= 0;
}

/// Called with the poll locked.
void StartBrowser(CZM_AvahiServicePublisher::State& s, std::string_view type)
{
    if (s.browser == nullptr) {
        s.browser = avahi_service_browser_new(s.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                              std::string(type).c_str(), "local", AvahiLookupFlags(0),
                                              OnBrowse, &s);
    }
}

/// What one resolution found; the poll thread writes it until the resolver is freed.
struct Resolution {
    std::mutex mutex;
    std::condition_variable done;
    bool settled = false;
    std::optional<CZMNS_ResolvedAddress> address;
};

void OnResolved(AvahiServiceResolver* /*resolver*/, AvahiIfIndex /*interface*/, AvahiProtocol /*protocol*/,
                AvahiResolverEvent event, const char* /*name*/, const char* /*type*/, const char* /*domain*/,
                const char* /*host*/, const AvahiAddress* address, uint16_t port, AvahiStringList* /*text*/,
                AvahiLookupResultFlags /*flags*/, void* data)
{
    auto* r = static_cast<Resolution*>(data);
    {
        std::lock_guard lock(r->mutex);
        if (event == AVAHI_RESOLVER_FOUND && address != nullptr) {
            char text[AVAHI_ADDRESS_STR_MAX];
            avahi_address_snprint(text, sizeof text, address);
            r->address = CZMNS_ResolvedAddress {text, port};
        }
        r->settled = true;
    }
    r->done.notify_all();
}

}  // namespace

CZM_AvahiServicePublisher::CZM_AvahiServicePublisher()
    : state_(std::make_unique<State>())
{ }

CZM_AvahiServicePublisher::~CZM_AvahiServicePublisher()
{
    if (state_->poll != nullptr) {
        avahi_threaded_poll_stop(state_->poll);
        if (state_->client != nullptr) {
            avahi_client_free(state_->client);  // frees the entry group with it
        }
        avahi_threaded_poll_free(state_->poll);
    }
}

bool CZM_AvahiServicePublisher::Publish(std::string& name, std::string_view type, std::uint16_t port)
{
    State& s = *state_;
    if (!StartClient(s)) {
        std::lock_guard lock(s.mutex);
        s.failure = ServerStartFailure::NoDaemon;
        return false;
    }

    avahi_threaded_poll_lock(s.poll);
    StartBrowser(s, type);
    if (s.group == nullptr) {
        s.group = avahi_entry_group_new(s.client, OnGroupState, &s);
    } else {
        avahi_entry_group_reset(s.group);
    }
    // A blank name takes the host's name, as peers expect to see the computer listed.
    {
        std::lock_guard lock(s.mutex);
        s.outcome = State::Outcome::Waiting;
        s.failure = ServerStartFailure::None;
        s.name = name.find_first_not_of(' ') == std::string::npos
            ? std::string(avahi_client_get_host_name(s.client))
            : name;
    }
    s.type = type;
    s.port = port;
    s.renames = 0;
    const int result = s.group != nullptr ? AddService(s) : avahi_client_errno(s.client);
    // A client whose daemon has gone refuses everything.
    const bool daemonGone = avahi_client_get_state(s.client) == AVAHI_CLIENT_FAILURE;
    avahi_threaded_poll_unlock(s.poll);
    if (result < 0) {
        std::lock_guard lock(s.mutex);
        s.failure = daemonGone || result == AVAHI_ERR_NO_DAEMON || result == AVAHI_ERR_DISCONNECTED
            ? ServerStartFailure::NoDaemon
            : ServerStartFailure::NameRefused;
        return false;
    }

    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, kPublishTimeout, [&] { return s.outcome != State::Outcome::Waiting; });
    if (s.outcome == State::Outcome::Waiting) {
        s.failure = ServerStartFailure::NoAnswer;
    }
    if (s.outcome != State::Outcome::Established) {
        return false;
    }
    name = s.name;
    s.renamed = false;
    return true;
}

ServerStartFailure CZM_AvahiServicePublisher::PublishFailure() const
{
    std::lock_guard lock(state_->mutex);
    return state_->failure;
}

std::optional<std::string> CZM_AvahiServicePublisher::TakeNewName()
{
    std::lock_guard lock(state_->mutex);
    if (!std::exchange(state_->renamed, false)) {
        return std::nullopt;
    }
    return state_->name;
}

void CZM_AvahiServicePublisher::Withdraw()
{
    State& s = *state_;
    if (s.poll == nullptr || s.group == nullptr) {
        return;
    }
    avahi_threaded_poll_lock(s.poll);
    avahi_entry_group_reset(s.group);
    avahi_threaded_poll_unlock(s.poll);
}

std::vector<CZMNS_BrowseEvent> CZM_AvahiServicePublisher::TakeBrowseEvents()
{
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->events, {});
}

bool CZM_AvahiServicePublisher::Browse(std::string_view type)
{
    State& s = *state_;
    if (!StartClient(s)) {
        return false;
    }
    avahi_threaded_poll_lock(s.poll);
    StartBrowser(s, type);
    const bool browsing = s.browser != nullptr;
    avahi_threaded_poll_unlock(s.poll);
    return browsing;
}

std::optional<CZMNS_ResolvedAddress> CZM_AvahiServicePublisher::Resolve(std::string_view name,
                                                                        std::string_view type, int timeoutMs,
                                                                        const std::atomic<bool>& giveUp)
{
    State& s = *state_;
    if (!StartClient(s)) {
        return std::nullopt;
    }
    Resolution resolution;
    avahi_threaded_poll_lock(s.poll);
    AvahiServiceResolver* resolver = avahi_service_resolver_new(
        s.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, std::string(name).c_str(), std::string(type).c_str(),
        "local", AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), OnResolved, &resolution);
    avahi_threaded_poll_unlock(s.poll);
    if (resolver == nullptr) {
        return std::nullopt;
    }
    {
        // A little at a time, so that a wait given up ends at once.
        constexpr auto kSlice = std::chrono::milliseconds(50);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock lock(resolution.mutex);
        while (!resolution.settled && !giveUp && std::chrono::steady_clock::now() < deadline)
            resolution.done.wait_for(lock,
                                     std::min<std::chrono::steady_clock::duration>(
                                         kSlice, deadline - std::chrono::steady_clock::now()));
    }
    // Freed under the poll's lock, so no answer can arrive into the resolution after this.
    avahi_threaded_poll_lock(s.poll);
    avahi_service_resolver_free(resolver);
    avahi_threaded_poll_unlock(s.poll);
    std::lock_guard lock(resolution.mutex);
    return resolution.address;
}
