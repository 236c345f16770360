#include "analytics/AnalyticsReportFile.h"

#include "analytics/UsageRecordJson.h"
#include "platform/files/FileIO.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <simdjson.h>

namespace tarnwick::analytics {

using platform::Error;
using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

std::optional<AnalyticsReport> decodeAnalyticsReport(std::string_view json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;

    ObjectReader reader(root);
    AnalyticsReport report;
    report.version = reader.integer("version");
    const auto records = reader.array("records");
    report.scannedAt = platform::Date::fromSinceReference(reader.number("scannedAt"));
    report.earliestDay = reader.optionalString("earliestDay");
    report.latestDay = reader.optionalString("latestDay");
    report.codexFiles = reader.integer("codexFiles");
    report.claudeFiles = reader.integer("claudeFiles");
    report.sourceBytes = reader.unsignedInteger("sourceBytes");
    report.codexRawEvents = reader.integer("codexRawEvents");
    report.codexUniqueRequests = reader.integer("codexUniqueRequests");
    report.codexDuplicatesRemoved = reader.integer("codexDuplicatesRemoved");
    report.claudeRawEvents = reader.integer("claudeRawEvents");
    report.claudeUniqueMessages = reader.integer("claudeUniqueMessages");
    report.claudeDuplicatesRemoved = reader.integer("claudeDuplicatesRemoved");
    report.note = reader.string("note");
    if (!reader.ok() || report.version != AnalyticsReport::currentVersion)
        return std::nullopt;

    report.records.reserve(records.size());
    for (const auto element : records) {
        auto record = decodeUsageRecord(element);
        if (!record)
            return std::nullopt;
        report.records.push_back(std::move(*record));
    }
    return report;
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
        return Error{"json", 1, "The analytics report holds a cost or time that is not a finite number"};
    return out;
}

platform::Result<void> writeAnalyticsReport(const std::filesystem::path& file, const AnalyticsReport& report)
{
    auto bytes = encodeAnalyticsReport(report);
    if (!bytes)
        return bytes.error();
    return platform::writeFileAtomically(file, *bytes);
}

} // namespace tarnwick::analytics
