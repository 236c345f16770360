#pragma once

// The protocol side of the companion service: routes one request head, checks the pairing code
// (slowing down guessers; asking the companion to come back while the keyring is locked), and
// has the snapshot built and encoded on the main thread, one build at a time, its result shared
// by every authorised request that waits for it. It knows no sockets: each reply leaves through
// the sink as whole response bytes, or as "close without a reply" (the snapshot source gave
// nothing: the model is gone).
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionSnapshot.h"
#include "companion/CompanionThrottle.h"
#include "companion/PeerAddress.h"
#include "platform/clock/Clock.h"
#include "platform/dispatch/Executor.h"
#include "platform/dispatch/MainExecutor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::companion {

class CompanionExchange
{
public:
    using ConnectionId = std::uint64_t;
    // Runs on the main thread; nothing means the model is gone.
    using SnapshotSource = std::function<std::optional<CompanionSnapshot>()>;
    // Called on `queue`; no bytes means close the connection without a reply.
    using ReplySink = std::function<void(ConnectionId, std::optional<std::string>)>;

    // `queue` is the serial queue every handle() runs on; its owner destroys it before the
    // exchange, and destroys the exchange on the main thread.
    CompanionExchange(platform::Executor& queue, platform::MainExecutor& main, SnapshotSource source,
                      CompanionPairingCode& pairingCode, const platform::Clock& clock, ReplySink reply);
    CompanionExchange(const CompanionExchange&) = delete;
    CompanionExchange& operator=(const CompanionExchange&) = delete;

    // Answers one request head (the bytes before its empty line); on `queue`.
    void handle(ConnectionId connection, std::string_view head, const PeerAddress& peer);

private:
    void answerSnapshot(ConnectionId connection, const std::optional<std::string>& presented, const PeerAddress& peer);
    void startBuild();
    void finishBuild(const std::optional<std::string>& body);

    platform::Executor& m_queue;
    platform::MainExecutor& m_main;
    const SnapshotSource m_source;
    CompanionPairingCode& m_pairingCode;
    const platform::Clock& m_clock;
    const ReplySink m_reply;

    // On the queue only.
    CompanionThrottle m_throttle;
    std::uint64_t m_throttleGeneration = 0;
    std::vector<ConnectionId> m_waiting;
    bool m_building = false;

    // Main-thread jobs check it before touching the exchange.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tarnwick::companion
