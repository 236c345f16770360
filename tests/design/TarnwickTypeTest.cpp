#include "design/TarnwickType.h"

#include "design/BundledFonts.h"
#include "design/QtConversion.h"
#include "design/ResourcesDirectory.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace tarnwick::design {
namespace {

TEST(TarnwickType, displayFaceByWeight)
{
    const struct
    {
        FontWeight asked;
        FontWeight face;
    } cases[] = {
        {FontWeight::ultraLight, FontWeight::semibold}, {FontWeight::thin, FontWeight::semibold},
        {FontWeight::light, FontWeight::semibold},      {FontWeight::regular, FontWeight::medium},
        {FontWeight::medium, FontWeight::medium},       {FontWeight::semibold, FontWeight::semibold},
        {FontWeight::bold, FontWeight::bold},           {FontWeight::heavy, FontWeight::bold},
        {FontWeight::black, FontWeight::bold},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TarnwickType::display(15, c.asked),
                  (FontDescription{"Geist", 15, c.face, FontDescription::Design::standard}))
            << static_cast<int>(c.asked);
    }
    EXPECT_EQ(TarnwickType::display(28).weight, FontWeight::semibold);
}

// The fonts are registered into a real font database on the offscreen platform.
class TarnwickTypeWithGui : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        s_app = std::make_unique<QGuiApplication>(s_argc, s_argv);
    }
    static void TearDownTestSuite() { s_app.reset(); }

    // Application fonts get consecutive ids from 0; count those that hold a family.
    static int registeredFontFiles()
    {
        int count = 0;
        for (int id = 0; id < 32; ++id)
            count += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
        return count;
    }

    static inline int s_argc = 1;
    static inline char s_name[] = "design_tests";
    static inline char* s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QGuiApplication> s_app;
};

TEST_F(TarnwickTypeWithGui, registersTheBundledFontsOnce)
{
    const auto resources = resourcesDirectory();
    ASSERT_TRUE(resources);
    for (const char* file : {"Geist-Medium.otf", "Geist-SemiBold.otf", "Geist-Bold.otf", "OFL.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(*resources / "fonts" / file)) << file;

    EXPECT_EQ(registeredFontFiles(), 0);
    const FontDescription heading = TarnwickType::display(20);
    EXPECT_EQ(registeredFontFiles(), 3);
    TarnwickType::display(12, FontWeight::bold);
    TarnwickType::registerBundledFonts();
    EXPECT_EQ(registeredFontFiles(), 3);

    const QStringList styles = QFontDatabase::styles("Geist");
    for (const char* style : {"Medium", "SemiBold", "Bold"})
        EXPECT_TRUE(styles.contains(style)) << style << " in " << styles.join(", ").toStdString();

    const QFontInfo semibold(toQFont(heading));
    EXPECT_EQ(semibold.family(), "Geist");
    EXPECT_EQ(semibold.weight(), QFont::DemiBold);
    const QFontInfo bold(toQFont(TarnwickType::display(20, FontWeight::heavy)));
    EXPECT_EQ(bold.weight(), QFont::Bold);
}

TEST_F(TarnwickTypeWithGui, fontDescriptionsBecomeQFonts)
{
    const QFont sized = toQFont({"Geist", 16, FontWeight::medium, FontDescription::Design::standard});
    EXPECT_EQ(sized.families(), (QStringList{"Geist", "DejaVu Sans"}));
    EXPECT_DOUBLE_EQ(sized.pointSizeF(), 12); // 16 device-independent pixels at 96 dpi
    EXPECT_EQ(sized.weight(), QFont::Medium);

    const QFont mono = toQFont({std::nullopt, 12.5, FontWeight::regular, FontDescription::Design::monospaced});
    EXPECT_EQ(mono.styleHint(), QFont::Monospace);
    EXPECT_EQ(mono.families(), (QStringList{"Geist Mono", "DejaVu Sans Mono", "DejaVu Sans"}));
    EXPECT_EQ(mono.weight(), QFont::Normal);

    const QFont system = toQFont({std::nullopt, 13, FontWeight::black, FontDescription::Design::standard});
    EXPECT_EQ(system.families(), (QStringList{"Geist", "DejaVu Sans"}));
    EXPECT_EQ(system.weight(), QFont::Black);

    const QFont named = toQFont({"Inter", 13, FontWeight::regular, FontDescription::Design::rounded});
    EXPECT_EQ(named.families(), (QStringList{"Inter", "Geist", "DejaVu Sans"}));
}

// The 'head' table carries a checksum and dates of its own file: equal tables mean the same file.
QByteArray headOf(const QRawFont& font)
{
    return font.fontTable("head");
}

TEST_F(TarnwickTypeWithGui, everyDesignAndWeightDrawsFromABundledFile)
{
    const auto files = BundledFonts::files();
    ASSERT_EQ(files.size(), 9u);
    std::vector<std::pair<QByteArray, QString>> bundled;
    for (const auto& file : files) {
        const QRawFont raw(QString::fromStdString(file.string()), 13);
        ASSERT_TRUE(raw.isValid()) << file;
        bundled.emplace_back(headOf(raw), raw.familyName());
    }
    using Design = FontDescription::Design;
    const struct
    {
        Design design;
        const char* family;
    } designs[] = {{Design::standard, "Geist"}, {Design::rounded, "Geist"}, {Design::monospaced, "Geist Mono"}};
    for (const auto& d : designs) {
        for (int w = int(FontWeight::ultraLight); w <= int(FontWeight::black); ++w) {
            const auto weight = FontWeight(w);
            SCOPED_TRACE(std::string(d.family) + " weight " + std::to_string(w));
            const QRawFont drawn = QRawFont::fromFont(toQFont({std::nullopt, 13, weight, d.design}));
            EXPECT_EQ(drawn.familyName(), d.family);
            const auto head = headOf(drawn);
            EXPECT_TRUE(std::any_of(bundled.begin(), bundled.end(), [&](const auto& b) { return b.first == head; }));
        }
    }
    // The weights the screens use have faces of their own.
    const struct
    {
        FontWeight weight;
        const char* style;
    } faces[] = {{FontWeight::regular, "Regular"},
                 {FontWeight::medium, "Medium"},
                 {FontWeight::semibold, "SemiBold"},
                 {FontWeight::bold, "Bold"},
                 {FontWeight::heavy, "ExtraBold"}};
    for (const auto& f : faces)
        EXPECT_EQ(QRawFont::fromFont(toQFont({std::nullopt, 13, f.weight})).styleName(), f.style) << f.style;
}

TEST_F(TarnwickTypeWithGui, glyphsGeistLacksComeFromTheInstalledFallback)
{
    for (const auto design : {FontDescription::Design::standard, FontDescription::Design::monospaced}) {
        QTextLayout layout(QString::fromUtf8("Saved \u2713 \u2318K"),
                           toQFont({std::nullopt, 13, FontWeight::regular, design}));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const auto& run : layout.glyphRuns())
            families << run.rawFont().familyName();
        const QString face = design == FontDescription::Design::monospaced ? "Geist Mono" : "Geist";
        const QString fallback = design == FontDescription::Design::monospaced ? "DejaVu Sans Mono" : "DejaVu Sans";
        families.removeDuplicates();
        families.sort();
        EXPECT_EQ(families, (QStringList{fallback, face})) << families.join(", ").toStdString();
    }
}

} // namespace
} // namespace tarnwick::design
