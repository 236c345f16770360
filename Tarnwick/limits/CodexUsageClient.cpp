#include "limits/CodexUsageClient.h"

#include "limits/CodexReply.h"
#include "limits/TrustedExecutable.h"
#include "platform/json/JsonReader.h"

#include <simdjson.h>
#include <string_view>
#include <vector>

namespace tarnwick::limits {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The three messages the client writes, each one compact JSON object.
constexpr std::string_view initializeRequest =
    R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"Tarnwick","title":"Tarnwick","version":"2.0.0"},)"
    R"("capabilities":{"experimentalApi":true}}})";
constexpr std::string_view initializedNotification = R"({"method":"initialized","params":null})";
constexpr std::string_view rateLimitsRequest = R"({"id":2,"method":"account/rateLimits/read","params":null})";

// One message and its line feed in one write. A failed write shows later as a missing reply.
void writeLine(platform::ChildProcess& child, std::string_view message)
{
    std::string line(message);
    line += '\n';
    (void)child.write(line);
}

// One fetch's side of the conversation: frames the child's output into lines, answers the
// handshake once, and keeps the first outcome (the reply's line, or a failure).
class Exchange
{
public:
    Exchange(const CodexUsageClient::Settings& settings, platform::ChildProcess& child)
        : m_settings(settings), m_child(child)
    {
    }

    bool decided() const { return m_resultLine || m_failure; }
    const std::optional<std::string>& resultLine() const { return m_resultLine; }
    const std::optional<LimitsFailure>& failure() const { return m_failure; }

    void fail(LimitsFailure failure)
    {
        if (!decided())
            m_failure = std::move(failure);
    }

    void output(std::string_view chunk)
    {
        if (chunk.empty())
            return;
        m_outputBytes += static_cast<std::int64_t>(chunk.size());
        if (m_outputBytes > m_settings.maximumOutputBytes ||
            static_cast<std::int64_t>(m_pending.size() + chunk.size()) > m_settings.maximumFrameBytes) {
            fail(LimitsError::process("Codex helper produced too much output"));
            return;
        }
        m_pending.append(chunk);
        // An unfinished last line stays pending and is never parsed on its own.
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = m_pending.find('\n', start)) != std::string::npos; start = end + 1)
            lines.emplace_back(m_pending, start, end - start);
        m_pending.erase(0, start);
        for (const auto& line : lines) {
            if (decided())
                return;
            handleLine(line);
        }
    }

    // Standard error is counted, never read.
    void errorOutput(std::string_view chunk)
    {
        m_errorBytes =
            std::min(m_errorBytes + static_cast<std::int64_t>(chunk.size()), m_settings.maximumErrorBytes + 1);
        if (m_errorBytes > m_settings.maximumErrorBytes)
            fail(LimitsError::process("Codex helper produced too much diagnostic output"));
    }

private:
    void handleLine(const std::string& line)
    {
        simdjson::dom::object reply;
        if (line.empty() || m_parser.parse(line).get_object().get(reply) != simdjson::SUCCESS)
            return;
        simdjson::dom::element ignored;
        if (reply.at_key("method").get(ignored) == simdjson::SUCCESS)
            return; // a notification or a request from the child; never answered
        simdjson::dom::element idElement;
        if (reply.at_key("id").get(idElement) != simdjson::SUCCESS)
            return;
        const auto id = platform::json::asInteger(idElement);
        simdjson::dom::object error;
        const bool hasError = reply.at_key("error").get_object().get(error) == simdjson::SUCCESS;
        if (id == 2) {
            simdjson::dom::object result;
            if (reply.at_key("result").get_object().get(result) == simdjson::SUCCESS)
                m_resultLine = line;
            else if (hasError)
                fail(codexRpcError(error));
            else
                fail(LimitsError::invalidResponse("Codex"));
        } else if (id == 1) {
            if (hasError) {
                fail(codexRpcError(error));
            } else if (!m_initialized) {
                m_initialized = true;
                writeLine(m_child, initializedNotification);
                writeLine(m_child, rateLimitsRequest);
            }
        }
    }

    const CodexUsageClient::Settings& m_settings;
    platform::ChildProcess& m_child;
    simdjson::dom::parser m_parser;
    std::string m_pending;
    std::int64_t m_outputBytes = 0;
    std::int64_t m_errorBytes = 0;
    bool m_initialized = false;
    std::optional<std::string> m_resultLine;
    std::optional<LimitsFailure> m_failure;
};

} // namespace

CodexUsageClient::CodexUsageClient(platform::ProcessLauncher& launcher, const platform::Clock& clock)
    : CodexUsageClient(launcher, clock, defaultLocator(), Settings{})
{
}

CodexUsageClient::CodexUsageClient(platform::ProcessLauncher& launcher, const platform::Clock& clock, Locator locate,
                                   Settings settings)
    : m_launcher(launcher), m_clock(clock), m_locate(std::move(locate)), m_settings(settings)
{
}

CodexUsageClient::Locator CodexUsageClient::defaultLocator()
{
    return [] { return TrustedExecutable::codexPath(); };
}

LimitsResult<ProviderSnapshot> CodexUsageClient::fetch() const
{
    const auto executable = m_locate ? m_locate() : std::nullopt;
    if (!executable)
        return LimitsError::missingClient("Codex");
    auto launched = m_launcher.launch({*executable, {"app-server", "--stdio"}});
    if (!launched)
        return launched.error();
    platform::ChildProcess& child = **launched;

    writeLine(child, initializeRequest);
    const auto deadline = SteadyClock::now() + m_settings.timeout;
    Exchange exchange(m_settings, child);
    bool timedOut = false;
    while (!exchange.decided() && !timedOut) {
        auto event = child.next(deadline);
        switch (event.kind) {
        case platform::ProcessEvent::Kind::output:
            exchange.output(event.bytes);
            break;
        case platform::ProcessEvent::Kind::errorOutput:
            exchange.errorOutput(event.bytes);
            break;
        case platform::ProcessEvent::Kind::exited:
            // Only after everything it wrote before exiting has been read.
            exchange.fail(LimitsError::process("Codex helper stopped before returning limits"));
            break;
        case platform::ProcessEvent::Kind::deadline:
            timedOut = true;
            break;
        }
    }
    child.closeInput();
    child.stop(m_settings.stopGrace);

    if (timedOut)
        return LimitsError::timedOut("Codex");
    if (exchange.failure())
        return *exchange.failure();
    if (!exchange.resultLine())
        return LimitsError::invalidResponse("Codex");
    simdjson::dom::parser parser;
    simdjson::dom::object result;
    if (parser.parse(*exchange.resultLine()).at_key("result").get_object().get(result) != simdjson::SUCCESS)
        return LimitsError::invalidResponse("Codex");
    return codexSnapshot(result, m_clock.now());
}

} // namespace tarnwick::limits
