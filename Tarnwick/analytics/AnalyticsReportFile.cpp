#include "analytics/AnalyticsReportFile.h"

#include "analytics/OnDemandReaders.h"
#include "analytics/UsageRecordJson.h"
#include "platform/files/FileIO.h"
#include "platform/json/JsonWriter.h"

#include <array>
#include <cmath>
#include <simdjson.h>
#include <tuple>

namespace tarnwick::analytics {

using platform::Error;
using platform::json::JsonStreamWriter;

namespace {

Error nonFiniteError()
{
    return Error{"json", 1, "The analytics report holds a cost or time that is not a finite number"};
}

std::optional<AnalyticsReport> decodePadded(simdjson::padded_string_view text)
{
    namespace od = simdjson::ondemand;
    od::parser parser;
    od::document document;
    od::object object;
    if (!ondemand::rootObject(parser, text, document, object))
        return std::nullopt;

    AnalyticsReport report;
    static constexpr std::array<std::string_view, 15> keys{"version",
                                                           "records",
                                                           "scannedAt",
                                                           "earliestDay",
                                                           "latestDay",
                                                           "codexFiles",
                                                           "claudeFiles",
                                                           "sourceBytes",
                                                           "codexRawEvents",
                                                           "codexUniqueRequests",
                                                           "codexDuplicatesRemoved",
                                                           "claudeRawEvents",
                                                           "claudeUniqueMessages",
                                                           "claudeDuplicatesRemoved",
                                                           "note"};
    constexpr std::uint32_t days = (std::uint32_t{1} << 3) | (std::uint32_t{1} << 4); // may be missing
    if (!ondemand::readObject(object, keys,
                              std::tie(report.version, report.records, report.scannedAt, report.earliestDay,
                                       report.latestDay, report.codexFiles, report.claudeFiles, report.sourceBytes,
                                       report.codexRawEvents, report.codexUniqueRequests, report.codexDuplicatesRemoved,
                                       report.claudeRawEvents, report.claudeUniqueMessages,
                                       report.claudeDuplicatesRemoved, report.note),
                              days) ||
        report.version != AnalyticsReport::currentVersion)
        return std::nullopt;
    return report;
}

} // namespace

std::optional<AnalyticsReport> decodeAnalyticsReport(const std::string& json)
{
    // Read where it is when it has simdjson's padding to spare, else from a padded copy.
    const simdjson::padded_string_view text(json);
    if (text.padding() >= simdjson::SIMDJSON_PADDING)
        return decodePadded(text);
    return decodeAnalyticsReport(std::string_view(json));
}

std::optional<AnalyticsReport> decodeAnalyticsReport(std::string_view json)
{
    const simdjson::padded_string copy(json);
    return decodePadded(copy);
}

std::optional<AnalyticsReport> readAnalyticsReport(const std::filesystem::path& file)
{
    const auto bytes = platform::readBoundedFile(file, maxAnalyticsReportBytes);
    if (!bytes)
        return std::nullopt;
    return decodeAnalyticsReport(*bytes);
}

platform::Result<std::string> encodeAnalyticsReport(const AnalyticsReport& report)
{
    std::string out;
    JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("claudeDuplicatesRemoved");
    writer.integer(report.claudeDuplicatesRemoved);
    writer.key("claudeFiles");
    writer.integer(report.claudeFiles);
    writer.key("claudeRawEvents");
    writer.integer(report.claudeRawEvents);
    writer.key("claudeUniqueMessages");
    writer.integer(report.claudeUniqueMessages);
    writer.key("codexDuplicatesRemoved");
    writer.integer(report.codexDuplicatesRemoved);
    writer.key("codexFiles");
    writer.integer(report.codexFiles);
    writer.key("codexRawEvents");
    writer.integer(report.codexRawEvents);
    writer.key("codexUniqueRequests");
    writer.integer(report.codexUniqueRequests);
    if (report.earliestDay) {
        writer.key("earliestDay");
        writer.string(*report.earliestDay);
    }
    if (report.latestDay) {
        writer.key("latestDay");
        writer.string(*report.latestDay);
    }
    writer.key("note");
    writer.string(report.note);
    writer.key("records");
    writer.beginArray();
    for (const auto& record : report.records)
        encode(writer, record);
    writer.endArray();
    writer.key("scannedAt");
    writer.number(report.scannedAt.sinceReference);
    writer.key("sourceBytes");
    writer.unsignedInteger(report.sourceBytes);
    writer.key("version");
    writer.integer(report.version);
    writer.endObject();
    if (!writer.ok())
        return nonFiniteError();
    return out;
}

std::optional<std::pair<std::size_t, std::size_t>> scanTimeRange(std::string_view json)
{
    // Inside a JSON string a quote is escaped, so the first unescaped "scannedAt": is the
    // report's own key (the records before it have no such key); its number ends at the next
    // separator.
    constexpr std::string_view key = "\"scannedAt\":";
    const std::size_t at = json.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t begin = at + key.size();
    const std::size_t end = json.find_first_of(",}", begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::pair{begin, end};
}

platform::Result<void> writeAnalyticsReport(const std::filesystem::path& file, const AnalyticsReport& report)
{
    auto bytes = encodeAnalyticsReport(report);
    if (!bytes)
        return bytes.error();
    return platform::writeFileAtomically(file, *bytes);
}

} // namespace tarnwick::analytics
