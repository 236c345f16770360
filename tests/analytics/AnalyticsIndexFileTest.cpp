#include "analytics/AnalyticsIndexFile.h"

#include "fakes/JsonEditing.h"
#include "fakes/TempHome.h"

#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <simdjson.h>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using tarnwick::testing::replaced;
using tarnwick::testing::replacingMember;

ClaudeMessageUsage message(std::string identifier, std::uint64_t output, bool flags)
{
    return ClaudeMessageUsage{
        .identifier = identifier,
        .timestamp = "2026-03-01T10:15:00.250Z",
        .day = "2026-03-01",
        .model = flags ? "claude-opus-4-5" : "Claude",
        .counters = {.input = 10,
                     .cached = 2000,
                     .cacheWrite5m = 30,
                     .cacheWrite1h = 4,
                     .output = output,
                     .total = 2044 + output},
        .costs = {0.1, 0.25, 0.0625, 1.5},
        .pricingQuality = flags ? PricingQuality::proxy : PricingQuality::exact,
        .pricingReference = flags ? "Claude Opus 5 proxy" : "Claude Sonnet 4",
        .isLongContext = flags,
        .isFast = flags,
        .isUSInference = flags,
    };
}

AnalyticsIndex sampleIndex()
{
    AnalyticsIndex index;
    index.codexFiles["/home/zoë/.codex/sessions/2026/03/01/rollout-é.jsonl"] = CodexFileState{
        .offset = 4096, .fileSize = 8192, .modificationTime = 1767225600.123456, .currentModel = "gpt-5.6-terra"};
    index.codexFiles["/home/zoë/.codex/sessions/2026/03/02/rollout.jsonl"] = CodexFileState{};

    ClaudeFileState claude{.offset = 777, .fileSize = 778, .modificationTime = 1767225601.5, .rawEvents = 3};
    claude.messages["msg_01"] = message("msg_01", 55, true);
    claude.messages["msg_02"] = message("msg_02", 66, false);
    index.claudeFiles["/home/zoë/.claude/projects/p/a.jsonl"] = claude;
    index.claudeFiles["/home/zoë/.claude/projects/p/b.jsonl"] = ClaudeFileState{};

    index.codexSignatures = {"gpt-5.6-terra|1|2|3|4|5|6|7|8|9|10", "gpt-5.3-codex|11|0|0|12|23|11|0|0|12|23"};
    index.codexRecords["2026-03-01|codex|Codex|gpt-5.6-terra"] = UsageRecord{
        .day = "2026-03-01",
        .provider = ProviderKind::codex,
        .harness = "Codex",
        .model = "gpt-5.6-terra",
        .input = 120,
        .cached = 40,
        .cacheWrite5m = 3,
        .output = 9,
        .tokens = 129,
        .costs = {0.01, 0.002, 0.0003, 0.04},
        .events = 2,
        .sessions = 1,
        .pricingQuality = PricingQuality::exact,
        .pricingReference = "GPT-5.6",
        .longContextEvents = 1,
    };
    index.codexSessionKeys = {"/home/zoë/.codex/sessions/2026/03/01/rollout-é.jsonl|2026-03-01|gpt-5.6-terra"};
    index.codexRawEvents = 7;
    return index;
}

std::string encoded(const AnalyticsIndex& index)
{
    auto json = encodeAnalyticsIndex(index);
    EXPECT_TRUE(json.ok());
    return json.ok() ? *json : std::string();
}

// Every object's keys appear in ascending order.
void expectSortedKeys(simdjson::dom::element element, const std::string& where)
{
    simdjson::dom::object object;
    simdjson::dom::array array;
    if (element.get(object) == simdjson::SUCCESS) {
        std::string_view previous;
        bool first = true;
        for (const auto field : object) {
            const bool inOrder = first || previous < field.key;
            EXPECT_TRUE(inOrder) << where << ": " << previous << " before " << field.key;
            previous = field.key;
            first = false;
            expectSortedKeys(field.value, where + "/" + std::string(field.key));
        }
    } else if (element.get(array) == simdjson::SUCCESS) {
        for (const auto item : array)
            expectSortedKeys(item, where + "[]");
    }
}

TEST(AnalyticsIndexFile, freshIndexDocument)
{
    EXPECT_EQ(encoded(AnalyticsIndex{}),
              "{\"claudeFiles\":{},\"codexFiles\":{},\"codexRawEvents\":0,\"codexRecords\":{},"
              "\"codexSessionKeys\":[],\"codexSignatures\":[],\"version\":505}");
    EXPECT_EQ(decodeAnalyticsIndex(encoded(AnalyticsIndex{})), AnalyticsIndex{});
}

TEST(AnalyticsIndexFile, roundTripKeepsMapsSetsAndNumbers)
{
    const AnalyticsIndex index = sampleIndex();
    const auto decoded = decodeAnalyticsIndex(encoded(index));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, index);
    EXPECT_EQ(decoded->codexFiles.begin()->second.modificationTime, 1767225600.123456);
    EXPECT_TRUE(decoded->codexFiles.contains("/home/zoë/.codex/sessions/2026/03/01/rollout-é.jsonl"));

    // Extreme values survive too.
    AnalyticsIndex extremes;
    extremes.codexFiles["a"] = CodexFileState{.offset = std::numeric_limits<std::uint64_t>::max(),
                                              .fileSize = 0,
                                              .modificationTime = -0.1,
                                              .currentModel = ""};
    extremes.codexRawEvents = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(decodeAnalyticsIndex(encoded(extremes)), extremes);
}

TEST(AnalyticsIndexFile, writesCompactSortedDocument)
{
    const std::string json = encoded(sampleIndex());
    EXPECT_EQ(json.find('\n'), std::string::npos);
    std::string minified(json.size(), '\0');
    std::size_t length = 0;
    ASSERT_EQ(simdjson::minify(json.data(), json.size(), minified.data(), length), simdjson::SUCCESS);
    minified.resize(length);
    EXPECT_EQ(minified, json); // no white space outside strings

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(json).get(root), simdjson::SUCCESS);
    expectSortedKeys(root, "");

    // A message with the default model and no flags still has all eleven keys.
    simdjson::dom::object plain;
    ASSERT_EQ(root["claudeFiles"]["/home/zoë/.claude/projects/p/a.jsonl"]["messages"]["msg_02"].get(plain),
              simdjson::SUCCESS);
    EXPECT_EQ(plain.size(), 11u);
    EXPECT_EQ(std::string_view(plain["model"]), "Claude");
    EXPECT_NE(json.find("{\"currentModel\":\"gpt-5.6-terra\",\"fileSize\":8192,\"modificationTime\":1767225600.123456,"
                        "\"offset\":4096}"),
              std::string::npos);
}

TEST(AnalyticsIndexFile, acceptsUnknownKeysDuplicateSetMembersAndIntegralDecimals)
{
    const std::string json = encoded(sampleIndex());
    const struct
    {
        const char* name;
        std::string document;
    } cases[] = {
        {"unknownKeys",
         replaced(
             replaced(json, "{\"claudeFiles\"",
                      "{\"later\":{\"deep\":[1,{\"x\":null,\"y\":[true,false,-1.5e3,\"\\u00e9\"]}]},\"claudeFiles\""),
             "\"offset\":777", "\"offset\":777,\"extra\":true")},
        {"trailingWhiteSpace", json + "\n \t"},
        {"integralDecimal", replaced(json, "\"offset\":4096", "\"offset\":4096.0")},
        {"exponent", replaced(json, "\"offset\":4096", "\"offset\":4.096e3")},
        {"escapedKey", replaced(json, "\"codexRawEvents\"", "\"codex\\u0052awEvents\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAnalyticsIndex(c.document), sampleIndex());
    }

    const auto collapsed = decodeAnalyticsIndex(
        replaced(encoded(AnalyticsIndex{}), "\"codexSignatures\":[]", "\"codexSignatures\":[\"a\",\"b\",\"a\"]"));
    ASSERT_TRUE(collapsed.has_value());
    EXPECT_EQ(collapsed->codexSignatures, (AnalyticsIndex::StringSet{"a", "b"}));
}

TEST(AnalyticsIndexFile, rejectsMalformedDocuments)
{
    const std::string json = encoded(sampleIndex());
    const struct
    {
        const char* name;
        std::string document;
    } cases[] = {
        {"otherVersion", replaced(json, "\"version\":505", "\"version\":504")},
        {"versionAsText", replaced(json, "\"version\":505", "\"version\":\"505\"")},
        {"empty", ""},
        {"notJson", "analytics"},
        {"array", "[]"},
        {"null", "null"},
        {"trailingContent", json + "x"},
        {"damagedUnknownMember", replaced(json, "{\"claudeFiles\"", "{\"extra\":[1,{\"a\":tru}],\"claudeFiles\"")},
        {"damagedUnknownNull", replaced(json, "{\"claudeFiles\"", "{\"extra\":nul,\"claudeFiles\"")},
        {"damagedUnknownNumber", replaced(json, "{\"claudeFiles\"", "{\"extra\":1.2.3,\"claudeFiles\"")},
        {"secondDocument", json + "{}"},
        {"messageKeyMissing", replaced(json, "\"isUSInference\":false,", "")},
        {"counterAsText", replaced(json, "\"output\":66,", "\"output\":\"66\",")},
        {"flagAsNumber", replaced(json, "\"isFast\":false", "\"isFast\":0")},
        {"modelNull", replaced(json, "\"currentModel\":\"gpt-5.6-terra\"", "\"currentModel\":null")},
        {"negativeOffset", replaced(json, "\"offset\":4096", "\"offset\":-4096")},
        {"fractionalSize", replaced(json, "\"fileSize\":8192", "\"fileSize\":8192.5")},
        {"negativeCounter", replaced(json, "\"output\":55,", "\"output\":-55,")},
        {"sizeBeyond64Bits", replaced(json, "\"fileSize\":8192", "\"fileSize\":18446744073709551616")},
        {"unknownProvider", replaced(json, "\"provider\":\"codex\"", "\"provider\":\"gemini\"")},
        {"unknownQuality", replaced(json, "\"pricingQuality\":\"proxy\"", "\"pricingQuality\":\"guess\"")},
        {"recordKeyMissing", replaced(json, "\"usInferenceEvents\":0", "\"other\":0")},
        {"costAsText", replaced(json, "\"output\":0.04", "\"output\":\"0.04\"")},
        {"signatureNotText", replaced(json, "\"codexSessionKeys\":[", "\"codexSessionKeys\":[1,")},
        {"recordsAsArray", replacingMember(json, "codexRecords", "[]")},
        {"setAsObject", replacingMember(json, "codexSignatures", "{}")},
        {"filesNull", replacingMember(json, "codexFiles", "null")},
        {"fileStateNotObject", replaced(json, "\"messages\":{}", "\"messages\":[]")},
        {"rawEventsFractional", replaced(json, "\"rawEvents\":3", "\"rawEvents\":3.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeAnalyticsIndex(c.document).has_value());
    }

    for (const char* key : {"version", "codexFiles", "claudeFiles", "codexSignatures", "codexRecords",
                            "codexSessionKeys", "codexRawEvents"}) {
        SCOPED_TRACE(key);
        const std::string document = replacingMember(json, key, std::nullopt);
        EXPECT_LT(document.size(), json.size());
        EXPECT_FALSE(decodeAnalyticsIndex(document).has_value());
    }
}

TEST(AnalyticsIndexFile, everyTruncationReadsAsNoIndex)
{
    const std::string json = encoded(sampleIndex());
    for (std::size_t length = 0; length < json.size(); ++length) {
        if (decodeAnalyticsIndex(std::string_view(json).substr(0, length)).has_value())
            ADD_FAILURE() << "a prefix of " << length << " bytes decoded";
    }
}

TEST(AnalyticsIndexFile, writeThenReadFile)
{
    testing::TempHome home;
    const auto file = home.path() / AnalyticsIndex::fileName;
    EXPECT_EQ(readAnalyticsIndex(file), AnalyticsIndex{}); // missing: a fresh index

    ASSERT_TRUE(writeAnalyticsIndex(file, sampleIndex()).ok());
    EXPECT_EQ(readAnalyticsIndex(file), sampleIndex());

    const std::string saved = home.read(AnalyticsIndex::fileName);
    home.write(AnalyticsIndex::fileName, saved.substr(0, saved.size() / 2));
    EXPECT_EQ(readAnalyticsIndex(file), AnalyticsIndex{});
    home.write(AnalyticsIndex::fileName, replaced(saved, "\"version\":505", "\"version\":504"));
    EXPECT_EQ(readAnalyticsIndex(file), AnalyticsIndex{});

    // A folder in the file's place reads as no index, and cannot be replaced.
    const auto folder = home.path() / "folder";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_EQ(readAnalyticsIndex(folder), AnalyticsIndex{});
    EXPECT_FALSE(writeAnalyticsIndex(folder, sampleIndex()).ok());
    EXPECT_FALSE(writeAnalyticsIndex(home.path() / "missing" / AnalyticsIndex::fileName, sampleIndex()).ok());
}

// The layout a write gives reads the same index back piece by piece, each log's messages as
// views; entries named as unchanged are copied from the old file, and the result is byte for byte
// what encoding the whole index gives.
TEST(AnalyticsIndexFile, theLayoutReadsTheIndexBackAndUnchangedEntriesAreCopied)
{
    testing::TempHome home;
    const auto file = home.path() / AnalyticsIndex::fileName;
    AnalyticsIndex index = sampleIndex();
    index.claudeFiles["/home/zoë/.claude/projects/b \"q\".jsonl"] = index.claudeFiles.begin()->second;
    index.claudeFiles["/home/zoë/.claude/projects/c.jsonl"] = ClaudeFileState{.offset = 3, .fileSize = 3};
    const auto layout = writeAnalyticsIndex(file, index);
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout->claudeFiles.size(), index.claudeFiles.size());
    auto laidOut = readAnalyticsIndex(file, *layout);
    ASSERT_TRUE(laidOut);
    EXPECT_EQ(laidOut->claudeEntries.size(), index.claudeFiles.size());
    EXPECT_EQ(laidOut->claudeMessages.size(), index.claudeFiles.size());
    AnalyticsIndex withoutMessages = index;
    for (auto& [path, state] : withoutMessages.claudeFiles)
        state.messages.clear();
    EXPECT_EQ(laidOut->index, withoutMessages);
    for (const auto& [path, state] : index.claudeFiles) {
        SCOPED_TRACE(path);
        const auto& views = laidOut->claudeMessages.at(path);
        ASSERT_EQ(views.size(), state.messages.size());
        auto message = state.messages.begin();
        for (const ClaudeMessageView& view : views)
            EXPECT_EQ(view.usage(), (message++)->second);
    }

    // One log grew: its entry is encoded, the others copied; the old file may be gone meanwhile.
    AnalyticsIndex next = index;
    auto& grown = next.claudeFiles.find("/home/zoë/.claude/projects/c.jsonl")->second;
    grown.offset = grown.fileSize = 90;
    grown.messages.emplace("msg_new", message("msg_new", 7, false));
    const auto released = laidOut->release("/home/zoë/.claude/projects/p/a.jsonl");
    EXPECT_EQ(released, index.claudeFiles.at("/home/zoë/.claude/projects/p/a.jsonl").messages);
    EXPECT_FALSE(laidOut->entryOf("/home/zoë/.claude/projects/p/a.jsonl"));
    EXPECT_FALSE(laidOut->claudeMessages.contains("/home/zoë/.claude/projects/p/a.jsonl"));
    laidOut->release("/home/zoë/.claude/projects/c.jsonl");
    std::filesystem::remove(file);
    const auto nextLayout = writeAnalyticsIndex(file, next, &*laidOut);
    ASSERT_TRUE(nextLayout.ok());
    EXPECT_EQ(home.read(AnalyticsIndex::fileName), encoded(next));
    EXPECT_EQ(readAnalyticsIndex(file), next);

    // A layout that does not fit the file reads as none.
    AnalyticsIndexLayout shifted = *nextLayout;
    ++shifted.claudeFiles[1].key;
    AnalyticsIndexLayout missingEntry = *nextLayout;
    missingEntry.claudeFiles.pop_back(); // its members would be read where the Codex part is
    AnalyticsIndexLayout past = *nextLayout;
    past.claudeFiles.back().end += 1'000'000;
    AnalyticsIndexLayout codexShifted = *nextLayout;
    codexShifted.codexFiles -= 2;
    for (const auto& wrong : {shifted, missingEntry, past, codexShifted, AnalyticsIndexLayout{}})
        EXPECT_FALSE(readAnalyticsIndex(file, wrong));
}

// An entry that cannot be copied from the old file (here it ends before the entry) fails the
// write, and the index in place stays as it was: the state in memory holds no messages to write
// instead.
TEST(AnalyticsIndexFile, anEntryThatCannotBeCopiedFailsTheWrite)
{
    testing::TempHome home;
    const auto file = home.path() / AnalyticsIndex::fileName;
    const auto layout = writeAnalyticsIndex(file, sampleIndex());
    ASSERT_TRUE(layout.ok());
    auto laidOut = readAnalyticsIndex(file, *layout);
    ASSERT_TRUE(laidOut);
    const std::string before = home.read(AnalyticsIndex::fileName);
    home.write("short.json", "{}");
    laidOut->file = platform::FileDescriptor(::open((home.path() / "short.json").c_str(), O_RDONLY | O_CLOEXEC));
    const auto result = writeAnalyticsIndex(file, laidOut->index, &*laidOut);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, "posix");
    EXPECT_EQ(home.read(AnalyticsIndex::fileName), before);
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) // no temporary file left
        EXPECT_TRUE(entry.path() == file || entry.path().filename() == "short.json") << entry.path();
}

TEST(AnalyticsIndexFile, nonFiniteNumberFailsAndLeavesTheFile)
{
    testing::TempHome home;
    const auto file = home.path() / AnalyticsIndex::fileName;
    ASSERT_TRUE(writeAnalyticsIndex(file, sampleIndex()).ok());
    const std::string before = home.read(AnalyticsIndex::fileName);

    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto index = sampleIndex();
        index.claudeFiles.begin()->second.messages.begin()->second.costs.output = bad;
        const auto result = writeAnalyticsIndex(file, index);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, "json");
        EXPECT_EQ(home.read(AnalyticsIndex::fileName), before);
    }
    auto index = sampleIndex();
    index.codexFiles.begin()->second.modificationTime = std::nan("");
    EXPECT_FALSE(encodeAnalyticsIndex(index).ok());
}

} // namespace
} // namespace tarnwick::analytics
