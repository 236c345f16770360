#include "limits/DealsEngine.h"

#include "limits/WholePercent.h"
#include "platform/files/FileIO.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/text/UnicodeText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using platform::Date;
using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

// Far above 400 observations for each of a few windows and 60 events; a larger file is not ours.
constexpr std::uint64_t maximumFileBytes = 16 * 1024 * 1024;
constexpr double sevenDays = 604800;

std::optional<DealsEngine::Observation> readObservation(simdjson::dom::element element)
{
    ObjectReader reader(element);
    DealsEngine::Observation observation;
    observation.at = Date::fromSinceReference(reader.number("at"));
    observation.usedPercent = reader.number("usedPercent");
    if (const auto resetsAt = reader.optionalNumber("resetsAt"))
        observation.resetsAt = Date::fromSinceReference(*resetsAt);
    if (!reader.ok())
        return std::nullopt;
    return observation;
}

std::optional<DealEvent> readEvent(simdjson::dom::element element)
{
    ObjectReader reader(element);
    DealEvent event;
    event.id = reader.string("id");
    event.kind = reader.enumeration("kind", dealKindFromRaw);
    event.provider = reader.enumeration("provider", providerKindFromRaw);
    event.title = reader.string("title");
    event.detail = reader.string("detail");
    event.source = reader.string("source");
    event.detectedAt = Date::fromSinceReference(reader.number("detectedAt"));
    if (const auto expiresAt = reader.optionalNumber("expiresAt"))
        event.expiresAt = Date::fromSinceReference(*expiresAt);
    if (!reader.ok())
        return std::nullopt;
    return event;
}

} // namespace

DealsEngine::DealsEngine(const platform::Paths& paths, const platform::Clock& clock, DateTexts texts)
    : m_clock(clock), m_texts(std::move(texts)), m_file(paths.supportDir / fileName)
{
    const auto bytes = platform::readBoundedFile(m_file, maximumFileBytes);
    if (!bytes && bytes.error().code == ENOENT)
        return;
    if (auto journal = bytes ? decode(*bytes) : std::nullopt) {
        m_journal = std::move(*journal);
        return;
    }
    // The engine starts afresh, but an unreadable journal is kept, never written over.
    (void)platform::renameAside(m_file, m_file.string() + ".unreadable");
}

std::vector<DealEvent> DealsEngine::events() const
{
    std::lock_guard lock(m_mutex);
    auto sorted = m_journal.events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DealEvent& a, const DealEvent& b) { return a.detectedAt > b.detectedAt; });
    return sorted;
}

std::size_t DealsEngine::recentEventCount() const
{
    const Date cutoff = m_clock.now().adding(-sevenDays);
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_journal.events.begin(), m_journal.events.end(),
                                                  [&](const DealEvent& e) { return e.detectedAt > cutoff; }));
}

std::vector<DealEvent> DealsEngine::ingest(const std::vector<ProviderSnapshot>& snapshots)
{
    std::lock_guard lock(m_mutex);
    const Date now = m_clock.now();
    std::vector<DealEvent> found;

    for (const auto& snapshot : snapshots) {
        if (!snapshot.isLive || !snapshot.provider.analyticsKind)
            continue;
        const ProviderKind kind = *snapshot.provider.analyticsKind;
        for (const auto& window : snapshot.windows) {
            // The journal is JSON, which has no room for these; such a reading is not recorded.
            if (!std::isfinite(window.usedPercent) ||
                (window.resetsAt && !std::isfinite(window.resetsAt->sinceReference)))
                continue;
            const std::string key = std::string(rawValue(kind)) + "|" + window.title;
            auto& list = m_journal.observations[key];
            const Observation current{now, window.usedPercent, window.resetsAt};
            if (!list.empty()) {
                const Observation& previous = list.back();
                if (auto event = detectEvent(kind, window.title, previous, current)) {
                    const bool known = std::any_of(m_journal.events.begin(), m_journal.events.end(),
                                                   [&](const DealEvent& e) { return e.id == event->id; });
                    if (!known) {
                        m_journal.events.push_back(*event);
                        found.push_back(std::move(*event));
                    }
                }
                if (previous.usedPercent == current.usedPercent && previous.resetsAt == current.resetsAt)
                    continue;
            }
            list.push_back(current);
            if (list.size() > maximumObservationsPerWindow)
                list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(maximumObservationsPerWindow));
        }
    }
    if (m_journal.events.size() > maximumEvents)
        m_journal.events.erase(m_journal.events.begin(),
                               m_journal.events.end() - static_cast<std::ptrdiff_t>(maximumEvents));

    // A failed write (no support folder yet) is ignored; the next ingest tries again.
    if (const auto bytes = encode(m_journal))
        (void)platform::writeFileAtomically(m_file, *bytes);
    return found;
}

std::optional<DealEvent> DealsEngine::detectEvent(ProviderKind provider, const std::string& windowTitle,
                                                  const Observation& previous, const Observation& current) const
{
    const double p = previous.usedPercent;
    const double c = current.usedPercent;
    const std::string scope = std::string(rawValue(provider)) + "|" + windowTitle + "|" + m_texts.dayKey(current.at);

    if (p >= 40 && p - c >= 30 && previous.resetsAt && previous.resetsAt->secondsSince(current.at) > 3600) {
        return DealEvent{
            .id = "reset|" + scope,
            .kind = DealKind::reset,
            .provider = provider,
            .title = std::string(displayName(provider)) + ": limits reset early",
            .detail = windowTitle + " went from " + wholePercentText(p) + "% used to " + wholePercentText(c) +
                      "% ahead of the scheduled reset. Free tank \u2014 use it.",
            .source = "Detected: usage dropped before the scheduled reset",
            .detectedAt = current.at,
            .expiresAt = current.resetsAt,
        };
    }
    if (previous.resetsAt && current.resetsAt && current.resetsAt->secondsSince(*previous.resetsAt) > 172800 &&
        std::fabs(p - c) < 5) {
        return DealEvent{
            .id = "capchange|" + scope,
            .kind = DealKind::boost,
            .provider = provider,
            .title =
                std::string(displayName(provider)) + ": " + platform::lowercased(windowTitle) + " window changed",
            .detail = "The reset moved from " + m_texts.resetPhrase(previous.resetsAt, current.at) + " to " +
                      m_texts.resetPhrase(current.resetsAt, current.at) +
                      " without usage falling \u2014 the provider changed how this limit works.",
            .source = "Detected: reset schedule shifted",
            .detectedAt = current.at,
            .expiresAt = current.resetsAt,
        };
    }
    return std::nullopt;
}

std::optional<DealsEngine::Journal> DealsEngine::decode(std::string_view bytes)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.data(), bytes.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    ObjectReader reader(root);
    const auto observations = reader.element("observations");
    const auto events = reader.array("events");
    if (!reader.ok())
        return std::nullopt;
    simdjson::dom::object observationsObject;
    if (observations.get_object().get(observationsObject) != simdjson::SUCCESS)
        return std::nullopt;

    Journal journal;
    for (const auto field : observationsObject) {
        simdjson::dom::array list;
        if (field.value.get_array().get(list) != simdjson::SUCCESS)
            return std::nullopt;
        auto& stored = journal.observations[std::string(field.key)];
        for (const auto element : list) {
            auto observation = readObservation(element);
            if (!observation)
                return std::nullopt;
            stored.push_back(*observation);
        }
    }
    for (const auto element : events) {
        auto event = readEvent(element);
        if (!event)
            return std::nullopt;
        journal.events.push_back(std::move(*event));
    }
    return journal;
}

std::optional<std::string> DealsEngine::encode(const Journal& journal)
{
    std::string out;
    JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("observations");
    writer.beginObject();
    for (const auto& [key, list] : journal.observations) {
        writer.key(key);
        writer.beginArray();
        for (const auto& observation : list) {
            writer.beginObject();
            writer.numberField("at", observation.at.sinceReference);
            writer.numberField("usedPercent", observation.usedPercent);
            if (observation.resetsAt)
                writer.numberField("resetsAt", observation.resetsAt->sinceReference);
            writer.endObject();
        }
        writer.endArray();
    }
    writer.endObject();
    writer.key("events");
    writer.beginArray();
    for (const auto& event : journal.events) {
        writer.beginObject();
        writer.stringField("id", event.id);
        writer.stringField("kind", rawValue(event.kind));
        writer.stringField("provider", rawValue(event.provider));
        writer.stringField("title", event.title);
        writer.stringField("detail", event.detail);
        writer.stringField("source", event.source);
        writer.numberField("detectedAt", event.detectedAt.sinceReference);
        if (event.expiresAt)
            writer.numberField("expiresAt", event.expiresAt->sinceReference);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    if (!writer.ok())
        return std::nullopt;
    return out;
}

} // namespace tarnwick::limits
