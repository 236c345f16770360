#pragma once

// Watches the live Codex and Claude windows from refresh to refresh, keeps a journal of the
// readings and the deals found in "deals-journal-v1.json" in the support folder, and reports
// early resets and shifted reset schedules. The usage coordinator owns the one engine. Every
// call takes the engine's lock for its whole run, file write included, so callers on any thread
// wait for a running ingest and see whole journals only.
#include "limits/DateTexts.h"
#include "limits/DealEvent.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::limits {

class DealsEngine
{
public:
    static constexpr std::string_view fileName = "deals-journal-v1.json";
    static constexpr std::size_t maximumObservationsPerWindow = 400;
    static constexpr std::size_t maximumEvents = 60;

    struct Observation
    {
        platform::Date at; // when the engine recorded it
        double usedPercent = 0;
        std::optional<platform::Date> resetsAt;

        bool operator==(const Observation&) const = default;
    };

    // Reads the journal; a missing or unreadable file gives an empty one, silently. The support
    // folder is never created: while it is missing, writes fail and are ignored.
    DealsEngine(const platform::Paths& paths, const platform::Clock& clock, DateTexts texts);

    // The journal's events, newest first; equal detection times keep their journal order.
    std::vector<DealEvent> events() const;
    // Events detected within the last seven days (strictly later than now minus 604800 s).
    std::size_t recentEventCount() const;

    // Records the live Codex and Claude windows of `snapshots`, rewrites the journal file and
    // returns the events found in this call, in the order found.
    std::vector<DealEvent> ingest(const std::vector<ProviderSnapshot>& snapshots);

    const std::filesystem::path& fileURL() const { return m_file; }

private:
    struct Journal
    {
        std::map<std::string, std::vector<Observation>> observations; // by "provider|window title"
        std::vector<DealEvent> events;                                // oldest detection first
    };

    std::optional<DealEvent> detectEvent(ProviderKind provider, const std::string& windowTitle,
                                         const Observation& previous, const Observation& current) const;
    static std::optional<Journal> decode(std::string_view bytes);
    static std::optional<std::string> encode(const Journal& journal);

    const platform::Clock& m_clock;
    DateTexts m_texts;
    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    Journal m_journal;
};

} // namespace tarnwick::limits
