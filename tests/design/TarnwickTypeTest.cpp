#include "design/TarnwickType.h"

#include "design/QtConversion.h"
#include "design/ResourcesDirectory.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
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
    EXPECT_EQ(sized.families(), QStringList{"Geist"});
    EXPECT_DOUBLE_EQ(sized.pointSizeF(), 12); // 16 device-independent pixels at 96 dpi
    EXPECT_EQ(sized.weight(), QFont::Medium);

    const QFont mono = toQFont({std::nullopt, 12.5, FontWeight::regular, FontDescription::Design::monospaced});
    EXPECT_EQ(mono.styleHint(), QFont::Monospace);
    EXPECT_EQ(mono.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(mono.weight(), QFont::Normal);

    const QFont system = toQFont({std::nullopt, 13, FontWeight::black, FontDescription::Design::standard});
    EXPECT_EQ(system.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(system.weight(), QFont::Black);
}

} // namespace
} // namespace tarnwick::design
