#include "ui/engine/TextEngine.h"

#include "TestApplication.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <QGlyphRun>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tarnwick::ui {
namespace {

using design::FontDescription;
using design::FontWeight;

// Sentences of the kind the screens wrap; between them their lines end in most letters.
const char* const sentences[] = {
    "The quick brown fox jumps over the lazy dog near the river bank at dawn.",
    "Your weekly limit resets on Thursday; until then usage is counted from the session logs on this computer.",
    "Set the width and height of the layer; long lines wrap inside the panel.",
    "Quillmoor builds small tools for people who watch their coding limits.",
    "A cheaper model would have cost less for the same number of tokens over the last thirty days.",
    "Tokens per hour are higher than usual for a weekday morning and the meter is filling faster.",
    "Shown while the caller's flag is true, and hidden when it is false again later on.",
    "Every provider keeps its own reader; a failure in one never stops the other from refreshing.",
};

class TextEngines : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    static TextRequest request(const std::string& text, const FontDescription& font, std::optional<int> lineLimit = {})
    {
        return TextRequest{{StyledRun{QString::fromStdString(text), font}}, lineLimit};
    }

    static std::vector<FontDescription> fonts()
    {
        std::vector<FontDescription> result;
        for (double size : {11.0, 12.5, 14.0, 16.0})
            for (auto weight : {FontWeight::regular, FontWeight::medium, FontWeight::bold})
                result.push_back({std::nullopt, size, weight});
        result.push_back({std::nullopt, 12, FontWeight::regular, FontDescription::Design::monospaced});
        return result;
    }
};

TEST_F(TextEngines, aWrappedTextProposedItsMeasuredWidthOrMoreKeepsItsLines)
{
    for (const auto& font : fonts()) {
        TextEngine engine;
        for (const char* sentence : sentences) {
            const auto text = request(sentence, font);
            const auto hash = TextEngine::hash(text);
            for (double width = 40; width <= 480; width += 7.3) {
                const auto first = engine.prepare(text, hash, width);
                const double measured = first->size().width();
                // A word wider than the line is cut anywhere and may overhang it a little. A parent
                // that adds widths up and takes them apart again may propose a rounding error less.
                for (double proposed :
                     {measured, std::nextafter(measured, 0.0), std::max(measured, (measured + width) / 2)}) {
                    const auto again = engine.prepare(text, hash, proposed);
                    if (again->lineCount() != first->lineCount() || again->size() != first->size())
                        ADD_FAILURE() << sentence << " at " << font.size << " points, weight " << int(font.weight)
                                      << ": measured " << measured << " in " << width << " with " << first->lineCount()
                                      << " lines; proposed " << proposed << " gives " << again->lineCount() << " lines "
                                      << again->size().width() << " wide";
                }
            }
        }
    }
}

TEST_F(TextEngines, aLabelProposedItsIdealWidthStaysOnOneLine)
{
    for (const auto& font : fonts()) {
        TextEngine engine;
        for (const char* label : {"Open popover", "Filter", "Sort", "Desk", "Copy", "Daily", "Refresh now", "Left"}) {
            const auto text = request(label, font);
            const auto hash = TextEngine::hash(text);
            const auto ideal = engine.prepare(text, hash, std::nullopt);
            const auto proposed = engine.prepare(text, hash, ideal->size().width());
            EXPECT_EQ(proposed->lineCount(), 1) << label << " at " << font.size;
            EXPECT_EQ(proposed->size(), ideal->size()) << label << " at " << font.size;
        }
    }
}

TEST_F(TextEngines, widthsTheUnwrappedTextFitsInShareItsLayout)
{
    TextEngine engine;
    const auto text = request("Session 1204", {std::nullopt, 11});
    const auto hash = TextEngine::hash(text);
    const auto ideal = engine.prepare(text, hash, std::nullopt);
    EXPECT_EQ(engine.prepare(text, hash, ideal->size().width()), ideal);
    EXPECT_EQ(engine.prepare(text, hash, 500), ideal);
    const auto narrow = engine.prepare(text, hash, ideal->size().width() / 2);
    EXPECT_NE(narrow, ideal);
    EXPECT_GT(narrow->lineCount(), 1);
}

// A node looks its text up once and asks the entry for every width it is proposed; the entry
// stays whole while the node holds it, however many texts pass through the cache meanwhile.
TEST_F(TextEngines, aHeldTextKeepsItsLayoutsWhileTheCacheMovesOn)
{
    TextEngine engine;
    const auto label = request("Session 1204", {std::nullopt, 11});
    const auto hash = TextEngine::hash(label);
    const auto held = engine.entry(label, hash);
    const auto ideal = engine.prepare(*held, std::nullopt);
    EXPECT_EQ(engine.entry(label, hash), held);
    EXPECT_EQ(engine.prepare(label, hash, std::nullopt), ideal);

    for (int i = 0; i < 20000; ++i) {
        const auto other = request("Row " + std::to_string(i), {std::nullopt, 11});
        engine.entry(other, TextEngine::hash(other));
    }
    EXPECT_EQ(engine.prepare(*held, std::nullopt), ideal);
    EXPECT_EQ(engine.prepare(*held, ideal->size().width() + 10), ideal);
    const auto narrow = engine.prepare(*held, ideal->size().width() / 2);
    EXPECT_GT(narrow->lineCount(), 1);
    EXPECT_EQ(engine.prepare(*held, ideal->size().width() / 2), narrow);
    // Gone from the cache, the text asked anew starts over.
    EXPECT_NE(engine.entry(label, hash), held);
}

TEST_F(TextEngines, aReleasedCacheLetsGoOfAllButTheTextsHeld)
{
    TextEngine engine;
    const auto label = request("Session 1204", {std::nullopt, 11});
    const auto hash = TextEngine::hash(label);
    const auto held = engine.entry(label, hash);
    const auto ideal = engine.prepare(*held, std::nullopt);
    const auto row = request("Row 7", {std::nullopt, 11});
    const std::weak_ptr<const PreparedText> unheld = engine.prepare(row, TextEngine::hash(row), std::nullopt);
    ASSERT_FALSE(unheld.expired());

    engine.releaseCache();
    EXPECT_TRUE(unheld.expired());
    EXPECT_EQ(engine.prepare(*held, std::nullopt), ideal);
    EXPECT_NE(engine.entry(label, hash), held);
}

TEST_F(TextEngines, aCutTextKeepsItsEllipsisWithinItsLineLimit)
{
    TextEngine engine;
    for (const char* sentence : sentences) {
        const auto text = request(sentence, {std::nullopt, 13}, 2);
        const auto hash = TextEngine::hash(text);
        for (double width = 40; width <= 200; width += 3.1) {
            const auto cut = engine.prepare(text, hash, width);
            EXPECT_LE(cut->lineCount(), 2) << sentence << " in " << width;
            EXPECT_LE(cut->size().width(), width) << sentence << " in " << width;
            if (cut->isTruncated())
                EXPECT_TRUE(cut->drawnText().ends_with("\u2026")) << sentence << " in " << width;
        }
    }
}

// The stack measures the text in the frame's width, takes the width it needs and proposes that
// back when it places the text: the text keeps the lines it was measured with.
TEST_F(TextEngines, aStackPlacesAWrappedTextWithTheLinesItMeasured)
{
    for (const char* sentence : sentences) {
        Scene alone{Scene::Options{nullptr, true}};
        alone.setContent(text(sentence).id("text"));
        alone.setContainerSize(QSizeF(224, 1000));
        alone.setProposal(ProposedSize{224, std::nullopt});
        alone.update();

        Scene stacked{Scene::Options{nullptr, true}};
        stacked.setContent(vstack({.alignment = HorizontalAlignment::leading}, {text(sentence).id("text")})
                               .frame({.width = 224, .alignment = Alignment::topLeading}));
        stacked.setContainerSize(QSizeF(224, 1000));
        stacked.update();
        EXPECT_EQ(stacked.frameOf("text")->size(), alone.frameOf("text")->size()) << sentence;
    }
}

TEST_F(TextEngines, tabularDigitsTakeCellsOfTheWidestDigit)
{
    TextEngine engine;
    auto width = [&](const std::string& text, bool tabular, FontDescription font = {std::nullopt, 16}) {
        TextRequest request{{StyledRun{QString::fromStdString(text), font}}};
        request.runs.front().tabularDigits = tabular;
        return engine.prepare(request, TextEngine::hash(request), std::nullopt)->size().width();
    };
    ASSERT_LT(width("111", false), width("888", false)); // the font's own digits are proportional
    for (const auto& font : fonts()) {
        SCOPED_TRACE(font.size);
        EXPECT_EQ(width("111", true), width("888", true));
        EXPECT_EQ(width("1,101%", true), width("8,808%", true));
        EXPECT_EQ(width("$0.11 left", true), width("$9.48 left", true));
    }
}

TEST_F(TextEngines, tabularDigitsAreDrawnCentredInEqualCells)
{
    TextEngine engine;
    TextRequest request{{StyledRun{"Used ", {std::nullopt, 20}}, StyledRun{"1187", {std::nullopt, 20}}}};
    request.runs.back().tabularDigits = true;
    auto tabularWidth = [&](const char* text) {
        TextRequest alone{{StyledRun{text, {std::nullopt, 20}}}};
        alone.runs.front().tabularDigits = true;
        return engine.prepare(alone, TextEngine::hash(alone), std::nullopt)->size().width();
    };
    const double cell = tabularWidth("11") - tabularWidth("1");
    for (const bool first : {false, true}) {
        if (first)
            request.runs.erase(request.runs.begin());
        const auto text = engine.prepare(request, TextEngine::hash(request), std::nullopt);
        std::vector<double> centres;
        for (const auto& run : text->glyphRuns()) {
            const auto glyphs = run.glyphIndexes();
            const auto advances = run.rawFont().advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
            const auto positions = run.positions();
            const auto digitGlyphs = run.rawFont().glyphIndexesForString("0123456789");
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                if (digitGlyphs.contains(glyphs[i]))
                    centres.push_back(positions[i].x() + advances[i].x() / 2);
        }
        std::sort(centres.begin(), centres.end());
        ASSERT_EQ(centres.size(), 4u);
        for (std::size_t i = 1; i < centres.size(); ++i)
            EXPECT_NEAR(centres[i] - centres[i - 1], cell, 1.0 / 64) << "digit " << i; // 1/64: the layout's grid
        if (first)
            EXPECT_NEAR(centres.front(), cell / 2, 1.0 / 64);
    }
}

} // namespace
} // namespace tarnwick::ui
