#include "limits/LimitsJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <simdjson.h>

namespace tarnwick::limits {
namespace {

using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

void write(JsonStreamWriter& writer, const ProviderIdentity& identity)
{
    writer.beginObject();
    writer.stringField("id", identity.id);
    writer.stringField("name", identity.name);
    writer.stringField("colorHex", identity.colorHex);
    writer.stringField("glyph", rawValue(identity.glyph));
    if (identity.analyticsKind)
        writer.stringField("analyticsKind", rawValue(*identity.analyticsKind));
    writer.endObject();
}

void write(JsonStreamWriter& writer, const UsageWindow& window)
{
    writer.beginObject();
    writer.stringField("title", window.title);
    writer.numberField("usedPercent", window.usedPercent);
    if (window.resetsAt)
        writer.numberField("resetsAt", window.resetsAt->sinceReference);
    writer.endObject();
}

void write(JsonStreamWriter& writer, const ProviderSnapshot& snapshot)
{
    writer.beginObject();
    writer.key("provider");
    write(writer, snapshot.provider);
    writer.stringField("plan", snapshot.plan);
    writer.optionalNumberField("generalUsedPercent", snapshot.generalUsedPercent);
    writer.key("windows");
    writer.beginArray();
    for (const auto& window : snapshot.windows)
        write(writer, window);
    writer.endArray();
    writer.numberField("updatedAt", snapshot.updatedAt.sinceReference);
    writer.booleanField("isLive", snapshot.isLive);
    writer.optionalStringField("statusMessage", snapshot.statusMessage);
    writer.endObject();
}

std::optional<ProviderIdentity> readIdentity(simdjson::dom::element element)
{
    ObjectReader reader(element);
    ProviderIdentity identity;
    identity.id = reader.string("id");
    identity.name = reader.string("name");
    identity.colorHex = reader.string("colorHex");
    identity.glyph = reader.enumeration("glyph", providerGlyphFromRaw);
    identity.analyticsKind = reader.optionalEnumeration("analyticsKind", providerKindFromRaw);
    if (!reader.ok())
        return std::nullopt;
    return identity;
}

std::optional<UsageWindow> readWindow(simdjson::dom::element element)
{
    ObjectReader reader(element);
    UsageWindow window;
    window.title = reader.string("title");
    window.usedPercent = reader.number("usedPercent");
    if (const auto resetsAt = reader.optionalNumber("resetsAt"))
        window.resetsAt = platform::Date::fromSinceReference(*resetsAt);
    if (!reader.ok())
        return std::nullopt;
    return window;
}

std::optional<ProviderSnapshot> readSnapshot(simdjson::dom::element element)
{
    ObjectReader reader(element);
    const auto providerElement = reader.element("provider");
    if (!reader.ok())
        return std::nullopt;
    auto provider = readIdentity(providerElement);
    if (!provider)
        return std::nullopt;

    ProviderSnapshot snapshot;
    snapshot.provider = std::move(*provider);
    snapshot.plan = reader.string("plan");
    snapshot.generalUsedPercent = reader.optionalNumber("generalUsedPercent");
    const auto windows = reader.array("windows");
    if (!reader.ok())
        return std::nullopt;
    for (const auto windowElement : windows) {
        auto window = readWindow(windowElement);
        if (!window)
            return std::nullopt;
        snapshot.windows.push_back(std::move(*window));
    }
    snapshot.updatedAt = platform::Date::fromSinceReference(reader.number("updatedAt"));
    snapshot.isLive = reader.boolean("isLive");
    snapshot.statusMessage = reader.optionalString("statusMessage");
    if (!reader.ok())
        return std::nullopt;
    return snapshot;
}

} // namespace

platform::Result<std::string> encodeLimitsState(const LimitsState& state)
{
    std::string out;
    JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("providers");
    writer.beginArray();
    for (const auto& snapshot : state.providers)
        write(writer, snapshot);
    writer.endArray();
    writer.endObject();
    return platform::json::finishDocument(std::move(out), writer.ok(), "The limits state");
}

std::optional<LimitsState> decodeLimitsState(std::string_view document)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(document.data(), document.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    ObjectReader reader(root);
    const auto providers = reader.array("providers");
    if (!reader.ok())
        return std::nullopt;
    LimitsState state;
    for (const auto element : providers) {
        auto snapshot = readSnapshot(element);
        if (!snapshot)
            return std::nullopt;
        state.providers.push_back(std::move(*snapshot));
    }
    return state;
}

} // namespace tarnwick::limits
