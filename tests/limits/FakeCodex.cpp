// Stands in for "codex app-server --stdio" in the Codex client's tests. The scenario is the name
// it is started under (tests start it through a symbolic link named after the scenario); it
// writes its process id to "<that path>.pid" and every line it reads to "<that path>.received".
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

std::string self;

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0)
            std::_Exit(70);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void out(std::string_view bytes)
{
    writeAll(1, bytes);
}

void pauseBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// One line from standard input, recorded; false at end of input.
bool readLine(std::string& line)
{
    line.clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            break;
        line += c;
    }
    std::ofstream(self + ".received", std::ios::app) << line << '\n';
    return true;
}

// Reads until a line holding `text` arrives.
void awaitLine(std::string_view text)
{
    std::string line;
    while (readLine(line)) {
        if (line.find(text) != std::string::npos)
            return;
    }
    std::_Exit(71);
}

// Reads and records the rest of the input, then waits to be stopped.
[[noreturn]] void hang()
{
    std::string line;
    while (readLine(line)) {
    }
    for (;;)
        ::pause();
}

// Waits for the input to end, as the real server does, then exits.
[[noreturn]] void finish()
{
    std::string line;
    while (readLine(line)) {
    }
    std::exit(0);
}

constexpr std::string_view limitsReply =
    R"({"id":2,"result":{"rateLimits":{"planType":"plus","primary":{"usedPercent":42,"windowDurationMins":300,)"
    R"("resetsAt":1767225600},"secondary":{"usedPercent":12.5,"windowDurationMins":10080}}}})";

void handshake()
{
    awaitLine(R"("method":"initialize")");
    out("{\"id\":1,\"result\":{\"userAgent\":\"fake\"}}\n");
    awaitLine(R"("id":2)");
}

const std::map<std::string, std::function<void()>>& scenarios()
{
    static const std::map<std::string, std::function<void()>> table{
        {"answers",
         [] {
             handshake();
             out(std::string(limitsReply) + "\n");
             finish();
         }},
        // Everything the client must skip, replies merged into one write and split over several,
        // and chatter on standard error below its cap.
        {"chatty",
         [] {
             awaitLine(R"("method":"initialize")");
             writeAll(2, std::string(200 * 1024, 'e'));
             out("\n{\"method\":\"configWarning\",\"params\":{}}\nnot json\n[1,2]\n\"text\"\n"
                 "{\"id\":3,\"result\":{}}\n{\"id\":\"1\",\"error\":{\"message\":\"login\"}}\n"
                 "{\"id\":2,\"method\":\"item/started\",\"result\":{\"rateLimits\":{}}}\n");
             out("{\"id\":1,\"result\":{}}\n{\"id\":1,\"result\":{}}\n{\"method\":\"x\",\"params\":null}\n");
             awaitLine(R"("id":2)");
             const std::string reply = std::string(limitsReply) + "\n";
             out(reply.substr(0, 10));
             pauseBriefly();
             out(reply.substr(10, 40));
             pauseBriefly();
             out(reply.substr(50));
             finish();
         }},
        {"answer-then-exit",
         [] {
             handshake();
             out(std::string(limitsReply) + "\n");
             std::_Exit(0);
         }},
        {"no-final-newline",
         [] {
             handshake();
             out(limitsReply);
             std::_Exit(0);
         }},
        {"exit-early", [] { std::_Exit(1); }},
        {"hang", [] { hang(); }},
        {"stubborn",
         [] {
             std::signal(SIGTERM, SIG_IGN);
             hang();
         }},
        {"long-line",
         [] {
             handshake();
             const std::string chunk(64 * 1024, 'x');
             for (int i = 0; i < 10; ++i)
                 out(chunk);
             hang();
         }},
        {"many-lines",
         [] {
             handshake();
             std::string lines;
             while (lines.size() < 1100 * 1024)
                 lines += "{\"method\":\"progress\",\"params\":{\"note\":\"................................\"}}\n";
             out(lines);
             hang();
         }},
        {"stderr-flood",
         [] {
             handshake();
             writeAll(2, std::string(200 * 1024, 'e'));
             pauseBriefly();
             writeAll(2, std::string(100 * 1024, 'e'));
             hang();
         }},
        {"login-error",
         [] {
             awaitLine(R"("method":"initialize")");
             out("{\"id\":1,\"error\":{\"code\":-32000,\"message\":\"Please LOGIN first\"}}\n");
             hang();
         }},
        {"rpc-error",
         [] {
             handshake();
             out("{\"id\":2,\"error\":{\"code\":-32603,\"message\":\"Rate Limits are unavailable\"}}\n");
             finish();
         }},
        {"empty-reply",
         [] {
             handshake();
             out("{\"id\":2,\"result\":null}\n");
             finish();
         }},
        {"no-limits",
         [] {
             handshake();
             out("{\"id\":2,\"result\":{\"rateLimitsByLimitId\":null}}\n");
             finish();
         }},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    self = argv[0];
    if (argc != 3 || std::strcmp(argv[1], "app-server") != 0 || std::strcmp(argv[2], "--stdio") != 0)
        return 64;
    std::ofstream(self + ".pid") << ::getpid() << '\n';
    const std::string scenario = self.substr(self.rfind('/') + 1);
    const auto found = scenarios().find(scenario);
    if (found == scenarios().end())
        return 65;
    found->second();
    return 0;
}
