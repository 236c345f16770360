#include "companion/CompanionExchange.h"

#include "companion/CompanionRequest.h"
#include "companion/CompanionResponse.h"
#include "companion/CompanionSnapshotJson.h"

#include <utility>

namespace tarnwick::companion {

CompanionExchange::CompanionExchange(platform::Executor& queue, platform::MainExecutor& main, SnapshotSource source,
                                     CompanionPairingCode& pairingCode, const platform::Clock& clock, ReplySink reply)
    : m_queue(queue), m_main(main), m_source(std::move(source)), m_pairingCode(pairingCode), m_clock(clock),
      m_reply(std::move(reply))
{
}

void CompanionExchange::handle(ConnectionId connection, std::string_view head, const PeerAddress& peer)
{
    auto request = CompanionRequest::parse(head);
    switch (request.route) {
    case CompanionRequest::Route::ping:
        m_reply(connection, CompanionResponse::ping());
        return;
    case CompanionRequest::Route::notFound:
        m_reply(connection, CompanionResponse::notFoundReply());
        return;
    case CompanionRequest::Route::badRequest:
        m_reply(connection, CompanionResponse::badRequestReply());
        return;
    case CompanionRequest::Route::snapshot:
        answerSnapshot(connection, request.token, peer);
        return;
    }
}

void CompanionExchange::answerSnapshot(ConnectionId connection, const std::optional<std::string>& presented,
                                       const PeerAddress& peer)
{
    // "New code" forgives every peer.
    const auto generation = m_pairingCode.generation();
    if (generation != m_throttleGeneration) {
        m_throttle.clear();
        m_throttleGeneration = generation;
    }
    // Checked before the code is read, so a locked-out peer costs nothing.
    const auto now = m_clock.steadyNow();
    if (m_throttle.isLocked(peer, now)) {
        m_reply(connection, CompanionResponse::forbiddenReply());
        return;
    }
    // Makes the first code; later reads answer from memory. Never a prompt on the user's screen
    // for a request from the network: a locked keyring is answered at once, and is no wrong code.
    const auto reading = m_pairingCode.read(CompanionPairingCode::Asking::quietly);
    if (reading.waitsForKeyring()) {
        m_reply(connection, CompanionResponse::keyringLockedReply());
        return;
    }
    if (!presented || !CompanionPairingCode::matches(*presented, reading.code)) {
        if (presented)
            m_throttle.recordWrongCode(peer, *presented, now);
        m_reply(connection, CompanionResponse::forbiddenReply());
        return;
    }

    m_waiting.push_back(connection);
    if (!m_building)
        startBuild();
}

void CompanionExchange::startBuild()
{
    m_building = true;
    m_main.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        std::optional<std::string> body;
        try {
            if (const auto snapshot = m_source()) {
                auto encoded = encodeCompanionSnapshot(*snapshot);
                body = encoded ? std::move(*encoded) : std::string("{}");
            }
        } catch (...) {
            // Treated like a vanished model: the waiting connections close without a reply.
            body.reset();
        }
        m_queue.post([this, body = std::move(body)] { finishBuild(body); });
    });
}

void CompanionExchange::finishBuild(const std::optional<std::string>& body)
{
    m_building = false;
    const auto waiting = std::exchange(m_waiting, {});
    std::optional<std::string> reply;
    if (body)
        reply = CompanionResponse::compose(CompanionResponse::ok, *body);
    for (const auto connection : waiting)
        m_reply(connection, reply);
}

} // namespace tarnwick::companion
