#pragma once

// Lays out text runs for a width, with wrapping, line limit and tail truncation, and caches the
// results: rebuilding a tree lays out the same texts again and again. Measures with a 96-dpi
// reference device, so a point is a pixel at scale 1 wherever the text is drawn.
#include "design/FontDescription.h"
#include "ui/EnvironmentValues.h"
#include "ui/Paint.h"
#include "ui/engine/PreparedText.h"

#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarnwick::ui {

struct StyledRun
{
    QString text;
    design::FontDescription font;
    double kerning = 0;
    bool underline = false;
    std::optional<design::Color> ownColor; // a colour other than the text's first paint
    bool tabularDigits = false;            // digits in cells of the widest digit's advance

    bool operator==(const StyledRun&) const = default;
};

// A text and its line settings; laid out for any number of widths.
struct TextRequest
{
    std::vector<StyledRun> runs;
    std::optional<int> lineLimit;
    TextAlignment alignment = TextAlignment::leading;
    double lineSpacing = 0;

    bool operator==(const TextRequest&) const = default;
};

class TextEngine
{
public:
    TextEngine();
    ~TextEngine();

    // A text's place in the cache, with its layouts for the widths asked so far. A node finds it
    // once and asks it for every width it is proposed; it stays valid after the cache lets it go.
    struct Entry
    {
        TextRequest request;
        bool rightToLeft = false; // right-to-left lines align against the width they were laid out in
        std::vector<std::pair<std::optional<double>, std::shared_ptr<const PreparedText>>> layouts;
    };
    // `hash` is hash(request).
    std::shared_ptr<Entry> entry(TextRequest request, std::size_t hash);
    // The text laid out for a width (absent or infinite: no wrapping).
    std::shared_ptr<const PreparedText> prepare(Entry& entry, std::optional<double> width);
    std::shared_ptr<const PreparedText> prepare(const TextRequest& request, std::size_t hash,
                                                std::optional<double> width);
    static std::size_t hash(const TextRequest& request);
    // Forgets every cached text; the entries nodes hold stay valid.
    void releaseCache();
    QFont font(const design::FontDescription& description, double kerning = 0, bool underline = false);
    // The height of one line of the font, leading included.
    double lineHeight(const design::FontDescription& description);

    // What a text with a content transition showed, by the text's identity, kept across rebuilds:
    // the current and the previous content and how many times it changed (the animated target).
    struct ShownText
    {
        std::shared_ptr<const PreparedText> current;
        std::shared_ptr<const PreparedText> previous;
        double changes = 0;
    };
    ShownText& shown(std::uint64_t identity);

private:
    using Bucket = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const PreparedText> layout(const TextRequest& request, std::optional<double> width);

    std::unordered_map<std::size_t, Bucket> m_cache;    // used since the last turnover
    std::unordered_map<std::size_t, Bucket> m_previous; // before it: moved back when used
    std::size_t m_entries = 0;
    std::vector<std::pair<design::FontDescription, QFont>> m_fonts;
    std::unordered_map<std::uint64_t, ShownText> m_shown;
};

} // namespace tarnwick::ui
