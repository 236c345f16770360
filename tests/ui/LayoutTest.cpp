#include "ui/Layout.h"

#include "TestApplication.h"
#include "design/QtConversion.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

class Layouts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    QRectF frame(IdKey key)
    {
        const auto f = scene.frameOf(key);
        EXPECT_TRUE(f.has_value());
        return f.value_or(QRectF());
    }

    void layOut(const View& view, QSizeF container)
    {
        scene.setContent(view);
        scene.setContainerSize(container);
        scene.update();
    }

    void layOutIdeal(const View& view)
    {
        scene.setContent(view);
        scene.setProposal(ProposedSize::unspecified());
        scene.update();
    }

    Scene scene{Scene::Options{nullptr, true}};
};

View box(double w, double h, IdKey key)
{
    return color(Color::black()).frame({.width = w, .height = h}).id(key);
}

TEST_F(Layouts, stackOffersTheLeastFlexibleChildItsShareFirst)
{
    layOut(
        hstack({.spacing = 10}, {box(40, 20, "fixed"), color(Color::black()).id("a"), color(Color::white()).id("b")}),
        QSizeF(250, 100));
    EXPECT_EQ(frame("fixed"), QRectF(0, 40, 40, 20));
    EXPECT_EQ(frame("a"), QRectF(50, 0, 95, 100));
    EXPECT_EQ(frame("b"), QRectF(155, 0, 95, 100));
}

TEST_F(Layouts, higherLayoutPriorityIsOfferedSpaceFirst)
{
    // Two flexible colours; the one with priority takes all but the other's minimum.
    layOut(hstack({.spacing = 0}, {color(Color::black()).frame({.minWidth = 30}).id("low"),
                                   color(Color::white()).layoutPriority(1).id("high")}),
           QSizeF(200, 10));
    EXPECT_EQ(frame("low").width(), 30);
    EXPECT_EQ(frame("high").width(), 170);
}

TEST_F(Layouts, spacerPushesSiblingsApartAlongTheStackOnly)
{
    layOut(hstack({box(20, 10, "a"), spacer(), box(30, 10, "b")}), QSizeF(200, 50));
    EXPECT_EQ(frame("a"), QRectF(0, 20, 20, 10));
    EXPECT_EQ(frame("b"), QRectF(170, 20, 30, 10));
    // Across the stack the spacer takes nothing: the stack is as high as its boxes.
    EXPECT_EQ(scene.size(), QSizeF(200, 10));

    layOutIdeal(vstack({.spacing = 0}, {box(20, 10, "a"), spacer(12), box(20, 10, "b")}));
    EXPECT_EQ(scene.size(), QSizeF(20, 32));
}

TEST_F(Layouts, spacersTakeWhatRemainsAfterTheTextsOfTheirRow)
{
    // A row of text, spacer, text offered any width that fits both texts, the spacing and the
    // spacer's minimum: neither text is cut or wrapped, and the spacer takes the rest.
    const std::pair<std::string, std::string> rows[] = {
        {"Weekly limit", "62%"},
        {"Resets", "in 3 days 4 hours"},
        {"Claude Code usage this month", "$1,204.55"},
        {"A", "Opus 4.1 · cached input tokens"},
    };
    for (const auto& [left, right] : rows) {
        layOutIdeal(text(left).id("l"));
        const QSizeF leftSize = frame("l").size();
        layOutIdeal(text(right).id("r"));
        const QSizeF rightSize = frame("r").size();
        const double needed = leftSize.width() + rightSize.width() + 2 * 8 + 8;
        for (double extra : {0.0, 0.5, 3.0, 40.0, 400.0}) {
            SCOPED_TRACE(left + " | " + right + " +" + std::to_string(extra));
            layOut(hstack({.spacing = 8}, {text(left).id("l"), spacer(8).id("s"), text(right).id("r")}),
                   QSizeF(needed + extra, 100));
            EXPECT_NEAR(frame("l").width(), leftSize.width(), 1e-6);
            EXPECT_EQ(frame("l").height(), leftSize.height());
            EXPECT_NEAR(frame("r").width(), rightSize.width(), 1e-6);
            EXPECT_EQ(frame("r").height(), rightSize.height());
            EXPECT_NEAR(frame("s").width(), 8 + extra, 1e-6);
            const auto texts = scene.displayList().texts();
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[0].text, left);
            EXPECT_EQ(texts[1].text, right);
        }
    }
}

// A text after a symbol, each with its own font, takes its one-line width whenever the row is
// offered that much or more: neither the symbol nor the fonts make it wrap early.
TEST_F(Layouts, aTextBesideASymbolKeepsOneLineWhenOfferedItsWidth)
{
    const std::string sentences[] = {
        "The history scan failed: the Codex session folder could not be read (permission denied).",
        "Analytics failed: 3 files changed while they were read",
        "Short",
    };
    const struct
    {
        double symbolSize;
        double textSize;
    } fonts[] = {{10, 10.5}, {13, 12}, {9, 16}};
    for (const auto& sentence : sentences) {
        for (const auto& font : fonts) {
            layOutIdeal(hstack({.spacing = 6}, {symbol("exclamationmark.triangle.fill").font({.size = font.symbolSize}),
                                                text(sentence).font({.size = font.textSize}).id("t")}));
            const QSizeF oneLine = frame("t").size();
            const double needed = scene.size().width();
            for (double extra : {0.0, 0.5, 40.0, 400.0, 1200.0 - needed}) {
                SCOPED_TRACE(sentence + " at " + std::to_string(font.textSize) + " +" + std::to_string(extra));
                layOut(vstack({.alignment = HorizontalAlignment::leading},
                              {hstack({.spacing = 6},
                                      {symbol("exclamationmark.triangle.fill").font({.size = font.symbolSize}),
                                       text(sentence).font({.size = font.textSize}).id("t")})}),
                       QSizeF(needed + extra, 400));
                EXPECT_NEAR(frame("t").width(), oneLine.width(), 1e-6);
                EXPECT_EQ(frame("t").height(), oneLine.height());
            }
        }
    }
}

TEST_F(Layouts, stackAlignsChildrenAcrossItsAxis)
{
    const struct
    {
        HorizontalAlignment alignment;
        double x;
    } cases[] = {
        {HorizontalAlignment::leading, 0}, {HorizontalAlignment::center, 20}, {HorizontalAlignment::trailing, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        layOutIdeal(vstack({.alignment = c.alignment, .spacing = 4}, {box(40, 10, "narrow"), box(80, 10, "wide")}));
        EXPECT_EQ(frame("narrow"), QRectF(c.x, 0, 40, 10));
        EXPECT_EQ(frame("wide"), QRectF(0, 14, 80, 10));
    }
}

TEST_F(Layouts, flexibleFrameFollowsProposalWithinItsBounds)
{
    const struct
    {
        const char* name;
        View::FlexibleFrame frame;
        QSizeF expected; // in a 300 × 100 container, content 50 × 10
    } cases[] = {
        {"maxWidth infinity takes what is offered", {.maxWidth = infinity}, {300, 10}},
        {"minWidth grows the content", {.minWidth = 100}, {100, 10}},
        {"maxWidth caps the offer", {.maxWidth = 120, .maxHeight = infinity}, {120, 100}},
        {"min above the offer overflows", {.minWidth = 400}, {400, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(box(50, 10, "content").frame(c.frame).id("frame"), QSizeF(300, 100));
        EXPECT_EQ(frame("frame").size(), c.expected);
        EXPECT_EQ(frame("content").size(), QSizeF(50, 10));
    }
}

TEST_F(Layouts, flexibleFrameAlignsItsContent)
{
    layOut(box(50, 10, "content").frame({.maxWidth = infinity, .alignment = Alignment::leading}), QSizeF(300, 40));
    EXPECT_EQ(frame("content"), QRectF(0, 15, 50, 10));
    layOut(box(50, 10, "content")
               .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::bottomTrailing}),
           QSizeF(300, 40));
    EXPECT_EQ(frame("content"), QRectF(250, 30, 50, 10));
}

TEST_F(Layouts, fixedSizeIgnoresTheOfferAndIdealSizeAnswersUnspecifiedProposals)
{
    // An unlimited frame reports its content's ideal size when asked for its own.
    layOutIdeal(box(50, 10, "content").frame({.maxWidth = infinity}).id("frame"));
    EXPECT_EQ(frame("frame").size(), QSizeF(50, 10));
    layOutIdeal(color(Color::black()).frame({.idealWidth = 70, .maxWidth = infinity, .idealHeight = 5}).id("ideal"));
    EXPECT_EQ(frame("ideal").size(), QSizeF(70, 5));

    layOut(text("a fairly long line of text").fixedSize().id("text"), QSizeF(30, 30));
    EXPECT_GT(frame("text").width(), 30);
}

TEST_F(Layouts, paddingInsetsTheContent)
{
    layOutIdeal(box(50, 10, "content").padding({.top = 1, .leading = 2, .bottom = 3, .trailing = 4}).id("padded"));
    EXPECT_EQ(frame("padded"), QRectF(0, 0, 56, 14));
    EXPECT_EQ(frame("content"), QRectF(2, 1, 50, 10));
    layOutIdeal(box(50, 10, "content").padding(Edges::horizontal, 14).id("padded"));
    EXPECT_EQ(frame("padded").size(), QSizeF(78, 10));
}

TEST_F(Layouts, backgroundAndOverlayTakeTheContentSize)
{
    layOutIdeal(box(50, 10, "content")
                    .padding(5)
                    .background(color(Color::white()).id("bg"))
                    .overlay(box(4, 4, "badge"), Alignment::topTrailing)
                    .id("all"));
    EXPECT_EQ(frame("all"), QRectF(0, 0, 60, 20));
    EXPECT_EQ(frame("bg"), QRectF(0, 0, 60, 20));
    EXPECT_EQ(frame("badge"), QRectF(56, 0, 4, 4));
}

TEST_F(Layouts, zstackIsAsLargeAsItsLargestChild)
{
    layOutIdeal(zstack({.alignment = Alignment::bottomLeading}, {box(50, 10, "wide"), box(20, 30, "tall")}));
    EXPECT_EQ(scene.size(), QSizeF(50, 30));
    EXPECT_EQ(frame("wide"), QRectF(0, 20, 50, 10));
    EXPECT_EQ(frame("tall"), QRectF(0, 0, 20, 30));
}

TEST_F(Layouts, emptySlotsTakeNoSpaceOrSpacing)
{
    layOutIdeal(vstack({.spacing = 10}, {box(10, 10, "a"), when(false, box(10, 10, "hidden")), box(10, 10, "b")}));
    EXPECT_EQ(scene.size(), QSizeF(10, 30));
    EXPECT_FALSE(scene.frameOf("hidden"));
}

TEST_F(Layouts, textWrapsWithinTheOfferAndTruncatesAtItsLineLimit)
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog again and again";
    layOutIdeal(text(sentence).id("ideal"));
    const QRectF ideal = frame("ideal");

    layOut(text(sentence).id("wrapped"), QSizeF(ideal.width() / 2, 500));
    EXPECT_LE(frame("wrapped").width(), ideal.width() / 2 + 0.5);
    EXPECT_GT(frame("wrapped").height(), ideal.height() * 1.5);
    EXPECT_EQ(scene.displayList().texts().front().text, sentence);

    layOut(text(sentence).lineLimit(1).id("cut"), QSizeF(ideal.width() / 2, 500));
    EXPECT_EQ(frame("cut").height(), ideal.height());
    const auto drawn = scene.displayList().texts().front().text;
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "\u2026");
    EXPECT_LT(drawn.size(), sentence.size());
}

// A custom layout may leave subviews unplaced: they are neither drawn nor hit until it places them again.
TEST_F(Layouts, subviewsALayoutLeavesUnplacedAreNotShown)
{
    struct FirstOnly : Layout
    {
        bool both = false;
        QSizeF sizeThatFits(const ProposedSize&, const LayoutSubviews&) const override { return {40, 20}; }
        void placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const override
        {
            subviews[0].place(bounds.topLeft(), UnitPoint::topLeading, {});
            if (both)
                subviews[1].place(bounds.topLeft() + QPointF(20, 0), UnitPoint::topLeading, {});
        }
    };
    for (const bool both : {false, true, false}) {
        SCOPED_TRACE(both);
        auto firstOnly = std::make_shared<FirstOnly>();
        firstOnly->both = both;
        int taps = 0;
        layOut(layout(firstOnly, {text("one").id("one"),
                                  color(Color::black()).frame({.width = 20, .height = 20}).onTapGesture([&] { ++taps; }).id("two")}),
               QSizeF(40, 20));
        EXPECT_TRUE(scene.frameOf("one"));
        EXPECT_EQ(scene.frameOf("two").has_value(), both);
        EXPECT_EQ(scene.displayList().texts().size(), 1u);
        scene.pointerPressed(QPointF(30, 10));
        scene.pointerReleased(QPointF(30, 10));
        EXPECT_EQ(taps, both ? 1 : 0);
    }
}

// A scene built while another scene's scroll view places its content (a card that renders a
// live preview) keeps to its own viewports: the outer scroll view culls neither its rows nor its
// scroll view, and each scroll view culls only its own content.
TEST_F(Layouts, aSceneBuiltInsideAnothersLayoutIsCulledAgainstItsOwnViewport)
{
    const auto rows = [](int first, int count) {
        std::vector<View> children;
        for (int i = first; i < first + count; ++i)
            children.push_back(box(50, 20, IdKey(i)));
        return vstack({.spacing = 0}, std::move(children));
    };
    Scene inner{Scene::Options{nullptr, true}};
    int innerBuilds = 0;
    const View reader = geometryReader([&](const GeometryProxy&) {
        inner.setContent(vstack({.spacing = 0}, {rows(0, 30), scrollView(rows(200, 30)).frame({.height = 100})}));
        inner.setContainerSize(QSizeF(50, 700));
        inner.update();
        ++innerBuilds;
        return color(Color::black());
    });
    layOut(scrollView(vstack({.spacing = 0}, {reader.frame({.width = 50, .height = 20}), rows(100, 40)})),
           QSizeF(50, 100));
    ASSERT_GT(innerBuilds, 0);

    EXPECT_TRUE(inner.frameOf(IdKey(29))) << "the inner root lies past the outer viewport but is no scroll content";
    EXPECT_TRUE(inner.frameOf(IdKey(200)));
    EXPECT_FALSE(inner.frameOf(IdKey(229))) << "the inner scroll view culls its own far content";
    EXPECT_TRUE(frame(IdKey(100)).isValid());
    EXPECT_FALSE(scene.frameOf(IdKey(139))) << "the outer scroll view still culls its own far content";
}

// A row's text baseline is its first text's, also when a symbol leads it.
TEST_F(Layouts, aRowsBaselineIsItsFirstTexts)
{
    const design::FontDescription big{std::nullopt, 21}, small{std::nullopt, 11};
    layOutIdeal(hstack({.alignment = VerticalAlignment::firstTextBaseline, .spacing = 0},
                       {text("Title").font(big).id("title"),
                        hstack({.spacing = 6}, {symbol("doc.text.magnifyingglass").font({.size = 10}),
                                                text("Show").font(small).id("label")})
                            .padding(Edges::vertical, 7)}));
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const double bigAscent = QFontMetricsF(design::toQFont(big), &device).ascent();
    const double smallAscent = QFontMetricsF(design::toQFont(small), &device).ascent();
    EXPECT_NEAR(frame("title").top() + bigAscent, frame("label").top() + smallAscent, 0.5);
}

TEST_F(Layouts, emptyTextTakesNoSpace)
{
    layOutIdeal(text("").id("t"));
    EXPECT_EQ(frame("t").size(), QSizeF(0, 0));
}

TEST_F(Layouts, baselineAlignmentLinesUpTextOfDifferentSizes)
{
    design::FontDescription big, small;
    big.size = 32;
    small.size = 10;
    layOutIdeal(hstack({.alignment = VerticalAlignment::firstTextBaseline},
                       {text("Big").font(big).id("big"), text("small").font(small).id("small")}));
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const double bigAscent = QFontMetricsF(design::toQFont(big), &device).ascent();
    const double smallAscent = QFontMetricsF(design::toQFont(small), &device).ascent();
    EXPECT_NEAR(frame("big").top() + bigAscent, frame("small").top() + smallAscent, 0.5);
}

TEST_F(Layouts, geometryReaderTakesTheOfferAndTellsItsContent)
{
    QSizeF seen;
    layOut(vstack({.spacing = 0}, {box(10, 20, "above"), geometryReader([&](const GeometryProxy& proxy) {
                                                             seen = proxy.size;
                                                             return box(proxy.size.width() / 2, 5, "half");
                                                         }).id("reader")}),
           QSizeF(120, 100));
    EXPECT_EQ(seen, QSizeF(120, 80));
    EXPECT_EQ(frame("reader"), QRectF(0, 20, 120, 80));
    EXPECT_EQ(frame("half"), QRectF(0, 20, 60, 5));
}

// Places each subview below and to the right of the previous one.
class Diagonal : public Layout
{
public:
    QSizeF sizeThatFits(const ProposedSize&, const LayoutSubviews& subviews) const override
    {
        QSizeF size(0, 0);
        for (const auto& s : subviews) {
            const QSizeF child = s.sizeThatFits(ProposedSize::unspecified());
            size += child;
        }
        return size;
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const override
    {
        QPointF at = bounds.topLeft();
        for (const auto& s : subviews) {
            const QSizeF child = s.sizeThatFits(ProposedSize::unspecified());
            s.place(at, UnitPoint::topLeading, ProposedSize::unspecified());
            at += QPointF(child.width(), child.height());
        }
    }
};

TEST_F(Layouts, customLayoutPlacesItsSubviews)
{
    layOutIdeal(layout(std::make_shared<Diagonal>(), {box(10, 5, "a"), box(20, 10, "b")}));
    EXPECT_EQ(scene.size(), QSizeF(30, 15));
    EXPECT_EQ(frame("a"), QRectF(0, 0, 10, 5));
    EXPECT_EQ(frame("b"), QRectF(10, 5, 20, 10));
}

TEST_F(Layouts, aspectRatioFillsTheOfferKeepingItsRatio)
{
    QImage wide(40, 20, QImage::Format_ARGB32);
    layOut(image(wide, {.resizable = true})
               .aspectRatio(std::nullopt, ContentMode::fill)
               .id("img")
               .frame({.width = 30, .height = 30}),
           QSizeF(100, 100));
    EXPECT_EQ(frame("img").size(), QSizeF(60, 30));
    layOut(image(wide, {.resizable = true})
               .aspectRatio(std::nullopt, ContentMode::fit)
               .id("img")
               .frame({.width = 30, .height = 30}),
           QSizeF(100, 100));
    EXPECT_EQ(frame("img").size(), QSizeF(30, 15));
}

TEST_F(Layouts, containerCentresAnIdealSizedRoot)
{
    layOut(box(40, 20, "root"), QSizeF(100, 100));
    EXPECT_EQ(frame("root"), QRectF(30, 40, 40, 20));
}

} // namespace
} // namespace tarnwick::ui
