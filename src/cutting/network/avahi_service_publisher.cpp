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

    void Settle(Outcome value)
    {
        {
            std::lock_guard lock(mutex);
            outcome = value;
        }
        changed.notify_all();
    }
};

namespace {

void OnGroupState(AvahiEntryGroup* /*group*/, AvahiEntryGroupState state, void* data)
{
    auto* s = static_cast<CZM_AvahiServicePublisher::State*>(data);
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        s->Settle(CZM_AvahiServicePublisher::State::Outcome::Established);
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE) {
        s->Settle(CZM_AvahiServicePublisher::State::Outcome::Failed);
    }
}

void OnClientState(AvahiClient* /*client*/, AvahiClientState state, void* data)
{
    if (state == AVAHI_CLIENT_FAILURE) {
        static_cast<CZM_AvahiServicePublisher::State*>(data)->Settle(
            CZM_AvahiServicePublisher::State::Outcome::Failed);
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
        return false;
    }

    avahi_threaded_poll_lock(s.poll);
    StartBrowser(s, type);
    if (s.group == nullptr) {
        s.group = avahi_entry_group_new(s.client, OnGroupState, &s);
    } else {
        avahi_entry_group_reset(s.group);
    }
    {
        std::lock_guard lock(s.mutex);
        s.outcome = State::Outcome::Waiting;
    }
    // A blank name takes the host's name, as peers expect to see the computer listed.
    std::string serviceName = name.find_first_not_of(' ') == std::string::npos
        ? std::string(avahi_client_get_host_name(s.client))
        : name;
    const std::string serviceType(type);
    int result = AVAHI_ERR_FAILURE;
    if (s.group != nullptr) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            result = avahi_entry_group_add_service(s.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                   AvahiPublishFlags(0), serviceName.c_str(),
                                                   serviceType.c_str(), nullptr, nullptr, port, nullptr);
            if (result != AVAHI_ERR_COLLISION) {
                break;
            }
            char* alternative = avahi_alternative_service_name(serviceName.c_str());
            serviceName = alternative;
            avahi_free(alternative);
        }
        if (result >= 0) {
            result = avahi_entry_group_commit(s.group);
        }
    }
    avahi_threaded_poll_unlock(s.poll);
    if (result < 0) {
        return false;
    }

    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, kPublishTimeout, [&] { return s.outcome != State::Outcome::Waiting; });
    if (s.outcome != State::Outcome::Established) {
        return false;
    }
    name = serviceName;
    return true;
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
                                                                        std::string_view type, int timeoutMs)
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
        std::unique_lock lock(resolution.mutex);
        resolution.done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return resolution.settled; });
    }
    // Freed under the poll's lock, so no answer can arrive into the resolution after this.
    avahi_threaded_poll_lock(s.poll);
    avahi_service_resolver_free(resolver);
    avahi_threaded_poll_unlock(s.poll);
    std::lock_guard lock(resolution.mutex);
    return resolution.address;
}
