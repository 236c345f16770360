// Throughput of the history scan's inner loop: splitting a log into lines, the key lookups a
// line handler makes, day keys and price quotes.
#include "analytics/BoundedLineScanner.h"
#include "analytics/LocalDay.h"
#include "analytics/PrefixParser.h"
#include "analytics/PricingCatalog.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tarnwick::analytics;

// A Codex-like log of about 64 MiB: token counts between large lines that are not events.
class SampleLog
{
public:
    SampleLog()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        m_path = pattern;
        std::mt19937 random(7);
        std::ofstream out(m_path, std::ios::binary);
        std::uint64_t written = 0;
        for (int line = 0; written < (64u << 20); ++line) {
            std::string text;
            if (line % 3 == 0) {
                const int second = line % 60;
                text =
                    R"({"timestamp":"2025-09-10T12:)" + std::to_string(10 + line / 60 % 50) + ":" +
                    (second < 10 ? "0" : "") + std::to_string(second) +
                    R"(.123Z","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)"
                    R"({"input_tokens":123456,"cached_input_tokens":100000,"output_tokens":2345,"total_tokens":125801},)"
                    R"("last_token_usage":{"input_tokens":4567,"cached_input_tokens":4000,"output_tokens":89,)"
                    R"("total_tokens":4656}}}})";
            } else {
                text = R"({"type":"response_item","payload":{"content":")" +
                       std::string(random() % (line % 50 == 0 ? 400'000 : 3'000), 'x') + "\"}}";
            }
            text.push_back('\n');
            out << text;
            written += text.size();
        }
        m_size = written;
    }
    ~SampleLog() { std::filesystem::remove(m_path); }

    const std::filesystem::path& path() const { return m_path; }
    std::uint64_t size() const { return m_size; }

private:
    std::filesystem::path m_path;
    std::uint64_t m_size = 0;
};

const SampleLog& sampleLog()
{
    static const SampleLog log;
    return log;
}

void splitLines(benchmark::State& state)
{
    const SampleLog& log = sampleLog();
    for (auto _ : state) {
        std::uint64_t lines = 0;
        const auto offset = BoundedLineScanner::scan(log.path(), 0, [&](std::string_view) { ++lines; });
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(splitLines)->Unit(benchmark::kMillisecond);

void splitAndReadEvents(benchmark::State& state)
{
    const SampleLog& log = sampleLog();
    const tarnwick::platform::Date fallback = tarnwick::platform::Date::fromSince1970(1757505600);
    std::string scratch;
    for (auto _ : state) {
        std::uint64_t tokens = 0;
        const auto offset = BoundedLineScanner::scan(log.path(), 0, [&](std::string_view line) {
            if (!PrefixParser::contains("\"type\":\"token_count\"", line))
                return;
            const auto last = PrefixParser::objectStart("last_token_usage", line);
            if (!last)
                return;
            tokens += PrefixParser::unsignedValue("input_tokens", line, *last) +
                      PrefixParser::unsignedValue("output_tokens", line, *last);
            const std::string day = LocalDay::from(PrefixParser::string("timestamp", line, 0, scratch), fallback);
            const PricingQuote quote =
                PricingCatalog::quote(tarnwick::limits::ProviderKind::codex, "gpt-5.3-codex", day, false, false, false);
            benchmark::DoNotOptimize(quote);
        });
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(splitAndReadEvents)->Unit(benchmark::kMillisecond);

void dayKeyOfTimestamp(benchmark::State& state)
{
    std::vector<std::string> timestamps;
    for (int hour = 0; hour < 24; ++hour)
        timestamps.push_back("2025-03-09T" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":59:59.999Z");
    const tarnwick::platform::Date fallback{};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalDay::from(timestamps[next], fallback));
        next = (next + 1) % timestamps.size();
    }
}
BENCHMARK(dayKeyOfTimestamp);

void quoteClaudeModel(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(PricingCatalog::quote(
            tarnwick::limits::ProviderKind::claude, "claude-sonnet-4-5-20250929", "2026-08-20", false, false, false));
    }
}
BENCHMARK(quoteClaudeModel);

} // namespace

BENCHMARK_MAIN();
