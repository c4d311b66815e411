// CZM_AvahiServicePublisher: publishes the listener's port through the Avahi daemon of the
// system bus, browses for services of its type and resolves them to an address. The client runs on Avahi's
// own poll thread; Publish waits until the daemon has established the service or refused it. A
// name another host's service has already, or claims later, is replaced by the next free one.
#pragma once

#include "cutting/network/bonjour_server.h"

#include <memory>

class CZM_AvahiServicePublisher final : public CZMNS_ServicePublisher {
public:
    CZM_AvahiServicePublisher();
    ~CZM_AvahiServicePublisher() override;

    /// False when no daemon answers, the type is malformed or the name cannot be registered.
    [[nodiscard]] bool Publish(std::string& name, std::string_view type, std::uint16_t port) override;
    void Withdraw() override;
    ServerStartFailure PublishFailure() const override;
    std::optional<std::string> TakeNewName() override;
    std::vector<CZMNS_BrowseEvent> TakeBrowseEvents() override;
    [[nodiscard]] bool Browse(std::string_view type) override;
    std::optional<CZMNS_ResolvedAddress> Resolve(std::string_view name, std::string_view type, int timeoutMs,
                                                 const std::atomic<bool>& giveUp) override;

    /// The client, its entry group and the outcome its callbacks report.
    struct State;

private:
    std::unique_ptr<State> state_;
};
