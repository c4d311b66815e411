#include "cutting/network/avahi_service_publisher.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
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
    if (s.poll == nullptr) {
        s.poll = avahi_threaded_poll_new();
        if (s.poll == nullptr) {
            return false;
        }
        int error = 0;
        s.client = avahi_client_new(avahi_threaded_poll_get(s.poll), AvahiClientFlags(0), OnClientState, &s,
                                    &error);
        if (s.client == nullptr || avahi_threaded_poll_start(s.poll) < 0) {
            return false;
        }
    }

    avahi_threaded_poll_lock(s.poll);
    if (s.browser == nullptr) {
        s.browser = avahi_service_browser_new(s.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                              std::string(type).c_str(), "local", AvahiLookupFlags(0),
                                              OnBrowse, &s);
    }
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
