#include "companion/CompanionSnapshotJson.h"

#include "companion/InternetDateTime.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <simdjson.h>

namespace tarnwick::companion {
namespace {

using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

// Writes members in the order given, which the callers keep sorted by name; dates as Internet
// date-times.
class Writer : public JsonStreamWriter
{
public:
    explicit Writer(std::string& out) : JsonStreamWriter(out, {.escapeSlash = true}) {}

    // False once a date had no Internet date-time.
    bool datesOk() const { return m_datesOk; }

    void dateField(std::string_view key, platform::Date value)
    {
        const auto text = formatInternetDateTime(value);
        if (!text)
            m_datesOk = false;
        stringField(key, text.value_or(""));
    }

private:
    bool m_datesOk = true;
};

void write(Writer& out, const CompanionWindow& window)
{
    out.beginObject();
    out.booleanField("isLimiter", window.isLimiter);
    out.numberField("remainingPercent", window.remainingPercent);
    if (window.resetsAt)
        out.dateField("resetsAt", *window.resetsAt);
    out.stringField("title", window.title);
    out.endObject();
}

void write(Writer& out, const CompanionProvider& provider)
{
    out.beginObject();
    out.stringField("colorHex", provider.colorHex);
    out.stringField("id", provider.id);
    out.booleanField("isLive", provider.isLive);
    out.booleanField("isStale", provider.isStale);
    out.stringField("name", provider.name);
    out.stringField("plan", provider.plan);
    out.optionalNumberField("remainingPercent", provider.remainingPercent);
    out.stringField("scopeLabel", provider.scopeLabel);
    out.dateField("updatedAt", provider.updatedAt);
    out.key("windows");
    out.beginArray();
    for (const auto& window : provider.windows)
        write(out, window);
    out.endArray();
    out.endObject();
}

void write(Writer& out, const CompanionWeek& week)
{
    out.beginObject();
    out.optionalStringField("busiestDay", week.busiestDay);
    out.key("dailyBars");
    out.beginArray();
    for (const double bar : week.dailyBars)
        out.number(bar);
    out.endArray();
    out.numberField("planUSD", week.planUSD);
    out.numberField("workUSD", week.workUSD);
    out.endObject();
}

void write(Writer& out, const CompanionDeal& deal)
{
    out.beginObject();
    out.stringField("detail", deal.detail);
    out.dateField("detectedAt", deal.detectedAt);
    out.stringField("title", deal.title);
    out.endObject();
}

std::optional<platform::Date> readDate(ObjectReader& reader, std::string_view key)
{
    const std::string text = reader.string(key);
    if (!reader.ok())
        return std::nullopt;
    const auto date = parseInternetDateTime(text);
    if (!date)
        reader.fail();
    return date;
}

std::optional<platform::Date> readOptionalDate(ObjectReader& reader, std::string_view key)
{
    const auto text = reader.optionalString(key);
    if (!text)
        return std::nullopt;
    const auto date = parseInternetDateTime(*text);
    if (!date)
        reader.fail();
    return date;
}

// Decodes each element of a required array member with `decode`; a failure of any fails `reader`.
template <class T, class Decode> std::vector<T> readArray(ObjectReader& reader, std::string_view key, Decode decode)
{
    std::vector<T> items;
    const auto array = reader.array(key);
    if (!reader.ok())
        return items;
    for (const auto element : array) {
        auto item = decode(element);
        if (!item) {
            reader.fail();
            return {};
        }
        items.push_back(std::move(*item));
    }
    return items;
}

std::optional<CompanionWindow> decodeWindow(simdjson::dom::element element)
{
    ObjectReader reader(element);
    CompanionWindow window;
    window.isLimiter = reader.boolean("isLimiter");
    window.remainingPercent = reader.number("remainingPercent");
    window.resetsAt = readOptionalDate(reader, "resetsAt");
    window.title = reader.string("title");
    if (!reader.ok())
        return std::nullopt;
    return window;
}

std::optional<CompanionProvider> decodeProvider(simdjson::dom::element element)
{
    ObjectReader reader(element);
    CompanionProvider provider;
    provider.colorHex = reader.string("colorHex");
    provider.id = reader.string("id");
    provider.isLive = reader.boolean("isLive");
    provider.isStale = reader.boolean("isStale");
    provider.name = reader.string("name");
    provider.plan = reader.string("plan");
    provider.remainingPercent = reader.optionalNumber("remainingPercent");
    provider.scopeLabel = reader.string("scopeLabel");
    provider.updatedAt = readDate(reader, "updatedAt").value_or(platform::Date{});
    provider.windows = readArray<CompanionWindow>(reader, "windows", decodeWindow);
    if (!reader.ok())
        return std::nullopt;
    return provider;
}

std::optional<double> decodeBar(simdjson::dom::element element)
{
    return platform::json::asNumber(element);
}

std::optional<CompanionWeek> decodeWeek(simdjson::dom::element element)
{
    ObjectReader reader(element);
    CompanionWeek week;
    week.busiestDay = reader.optionalString("busiestDay");
    week.dailyBars = readArray<double>(reader, "dailyBars", decodeBar);
    week.planUSD = reader.number("planUSD");
    week.workUSD = reader.number("workUSD");
    if (!reader.ok())
        return std::nullopt;
    return week;
}

std::optional<CompanionDeal> decodeDeal(simdjson::dom::element element)
{
    ObjectReader reader(element);
    CompanionDeal deal;
    deal.detail = reader.string("detail");
    deal.detectedAt = readDate(reader, "detectedAt").value_or(platform::Date{});
    deal.title = reader.string("title");
    if (!reader.ok())
        return std::nullopt;
    return deal;
}

} // namespace

platform::Result<std::string> encodeCompanionSnapshot(const CompanionSnapshot& snapshot)
{
    std::string out;
    Writer writer(out);
    writer.beginObject();
    writer.optionalStringField("bindingCaption", snapshot.bindingCaption);
    writer.optionalNumberField("bindingPercent", snapshot.bindingPercent);
    writer.optionalStringField("bindingProviderID", snapshot.bindingProviderID);
    writer.key("deals");
    writer.beginArray();
    for (const auto& deal : snapshot.deals)
        write(writer, deal);
    writer.endArray();
    writer.stringField("deviceName", snapshot.deviceName);
    writer.dateField("generatedAt", snapshot.generatedAt);
    writer.stringField("headline", snapshot.headline);
    writer.key("providers");
    writer.beginArray();
    for (const auto& provider : snapshot.providers)
        write(writer, provider);
    writer.endArray();
    writer.integerField("version", snapshot.version);
    if (snapshot.week) {
        writer.key("week");
        write(writer, *snapshot.week);
    }
    writer.endObject();
    return platform::json::finishDocument(std::move(out), writer.ok() && writer.datesOk(), "The companion snapshot");
}

std::optional<CompanionSnapshot> decodeCompanionSnapshot(std::string_view json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    ObjectReader reader(root);
    CompanionSnapshot snapshot;
    snapshot.bindingCaption = reader.optionalString("bindingCaption");
    snapshot.bindingPercent = reader.optionalNumber("bindingPercent");
    snapshot.bindingProviderID = reader.optionalString("bindingProviderID");
    snapshot.deals = readArray<CompanionDeal>(reader, "deals", decodeDeal);
    snapshot.deviceName = reader.string("deviceName");
    snapshot.generatedAt = readDate(reader, "generatedAt").value_or(platform::Date{});
    snapshot.headline = reader.string("headline");
    snapshot.providers = readArray<CompanionProvider>(reader, "providers", decodeProvider);
    snapshot.version = reader.integer("version");
    if (!reader.ok())
        return std::nullopt;
    simdjson::dom::element week;
    if (root.at_key("week").get(week) == simdjson::SUCCESS && !week.is_null()) {
        snapshot.week = decodeWeek(week);
        if (!snapshot.week)
            return std::nullopt;
    }
    return snapshot;
}

} // namespace tarnwick::companion
