#include "companion/CompanionSnapshotJson.h"

#include "companion/InternetDateTime.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <simdjson.h>

namespace tarnwick::companion {
namespace {

using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

// Writes members in the order given, which the callers keep sorted by name.
class Writer
{
public:
    explicit Writer(std::string& out) : m_json(out, {.escapeSlash = true}) {}

    JsonStreamWriter& json() { return m_json; }
    bool ok() const { return m_json.ok() && m_datesOk; }

    void date(std::string_view key, platform::Date value)
    {
        const auto text = formatInternetDateTime(value);
        if (!text)
            m_datesOk = false;
        m_json.key(key);
        m_json.string(text.value_or(""));
    }
    void number(std::string_view key, double value)
    {
        m_json.key(key);
        m_json.number(value);
    }
    void string(std::string_view key, std::string_view value)
    {
        m_json.key(key);
        m_json.string(value);
    }
    void boolean(std::string_view key, bool value)
    {
        m_json.key(key);
        m_json.boolean(value);
    }

private:
    JsonStreamWriter m_json;
    bool m_datesOk = true;
};

void write(Writer& out, const CompanionWindow& window)
{
    out.json().beginObject();
    out.boolean("isLimiter", window.isLimiter);
    out.number("remainingPercent", window.remainingPercent);
    if (window.resetsAt)
        out.date("resetsAt", *window.resetsAt);
    out.string("title", window.title);
    out.json().endObject();
}

void write(Writer& out, const CompanionProvider& provider)
{
    out.json().beginObject();
    out.string("colorHex", provider.colorHex);
    out.string("id", provider.id);
    out.boolean("isLive", provider.isLive);
    out.boolean("isStale", provider.isStale);
    out.string("name", provider.name);
    out.string("plan", provider.plan);
    if (provider.remainingPercent)
        out.number("remainingPercent", *provider.remainingPercent);
    out.string("scopeLabel", provider.scopeLabel);
    out.date("updatedAt", provider.updatedAt);
    out.json().key("windows");
    out.json().beginArray();
    for (const auto& window : provider.windows)
        write(out, window);
    out.json().endArray();
    out.json().endObject();
}

void write(Writer& out, const CompanionWeek& week)
{
    out.json().beginObject();
    if (week.busiestDay)
        out.string("busiestDay", *week.busiestDay);
    out.json().key("dailyBars");
    out.json().beginArray();
    for (const double bar : week.dailyBars)
        out.json().number(bar);
    out.json().endArray();
    out.number("planUSD", week.planUSD);
    out.number("workUSD", week.workUSD);
    out.json().endObject();
}

void write(Writer& out, const CompanionDeal& deal)
{
    out.json().beginObject();
    out.string("detail", deal.detail);
    out.date("detectedAt", deal.detectedAt);
    out.string("title", deal.title);
    out.json().endObject();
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
    writer.json().beginObject();
    if (snapshot.bindingCaption)
        writer.string("bindingCaption", *snapshot.bindingCaption);
    if (snapshot.bindingPercent)
        writer.number("bindingPercent", *snapshot.bindingPercent);
    if (snapshot.bindingProviderID)
        writer.string("bindingProviderID", *snapshot.bindingProviderID);
    writer.json().key("deals");
    writer.json().beginArray();
    for (const auto& deal : snapshot.deals)
        write(writer, deal);
    writer.json().endArray();
    writer.string("deviceName", snapshot.deviceName);
    writer.date("generatedAt", snapshot.generatedAt);
    writer.string("headline", snapshot.headline);
    writer.json().key("providers");
    writer.json().beginArray();
    for (const auto& provider : snapshot.providers)
        write(writer, provider);
    writer.json().endArray();
    writer.json().key("version");
    writer.json().integer(snapshot.version);
    if (snapshot.week) {
        writer.json().key("week");
        write(writer, *snapshot.week);
    }
    writer.json().endObject();

    if (!writer.ok())
        return platform::Error{"json", 1, "The companion snapshot holds a number or date that cannot be written"};
    // Everything but the texts is ASCII, so this checks every text at once.
    if (!simdjson::validate_utf8(out.data(), out.size()))
        return platform::Error{"json", 2, "The companion snapshot holds text that is not valid UTF-8"};
    return out;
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
