#include "ui/engine/TextEngine.h"

#include "design/QtConversion.h"
#include "ui/Identity.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

// Texts kept per generation; two generations are kept.
constexpr std::size_t cacheLimit = 8192;
constexpr double unlimitedWidth = 1e7;
// Lengths within this of each other are the same width: sums of fractional lengths taken apart again
// are off by rounding errors far below a pixel.
constexpr double widthTolerance = 1e-6;

// The metrics of the run a character belongs to.
struct RunMetrics
{
    int start = 0;
    QFontMetricsF metrics;
};

// The width a line needs so that the line breaker keeps it whole. QTextLayout accepts a word only
// when the advances up to it plus the ink its last glyph puts past its advance (a negative right
// bearing, from hinted glyph boxes: often a whole pixel for letters such as "r", "t" or "k") fit the
// line; trailing spaces never count. The natural width leaves that ink out, so it is added here.
double fittingWidth(const QTextLine& line, const QString& text, const std::vector<RunMetrics>& runs)
{
    int end = line.textStart() + line.textLength();
    while (end > line.textStart() && text.at(end - 1).isSpace())
        --end;
    double overhang = 0;
    if (end > line.textStart() && !text.at(end - 1).isSurrogate()) {
        auto run = std::find_if(runs.rbegin(), runs.rend(), [&](const RunMetrics& r) { return r.start <= end - 1; });
        if (run != runs.rend())
            overhang = std::max(0.0, -run->metrics.rightBearing(text.at(end - 1)));
    }
    return line.naturalTextWidth() + overhang;
}

// Right-to-left lines are aligned against the width they were laid out in.
bool hasRightToLeft(const TextRequest& request)
{
    for (const auto& run : request.runs)
        for (QChar c : run.text)
            switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return true;
            default:
                break;
            }
    return false;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Tabular digits without the font's own feature: every digit of a run gets the advance of the
// widest one, its extra split evenly before and after it as letter spacing (on the character
// before it, and on itself), so the digit sits centred in its cell. A digit that starts the run
// leaves its share to whatever comes before the run: `leading`.
struct TabularSpacing
{
    std::vector<double> after; // letter spacing added after each character, beyond the run's kerning
    double leading = 0;
};

TabularSpacing tabularSpacing(const QString& text, const QFont& font)
{
    TabularSpacing result;
    result.after.assign(std::size_t(text.size()), 0.0);
    const QRawFont raw = QRawFont::fromFont(font);
    const auto glyphs = raw.glyphIndexesForString(QStringLiteral("0123456789"));
    if (glyphs.size() != 10)
        return result;
    const auto advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    double cell = 0;
    for (const auto& advance : advances)
        cell = std::max(cell, advance.x());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            continue;
        // Layout positions are in 1/64 points; halves are kept on that grid so cells add up exactly.
        const double extra = cell - advances[text.at(i).unicode() - '0'].x();
        const double before = std::floor(extra * 32) / 64;
        result.after[std::size_t(i)] += extra - before;
        if (i > 0)
            result.after[std::size_t(i - 1)] += before;
        else
            result.leading = before;
    }
    return result;
}

// Adds letter spacing after the last character the formats cover, in a format of its own.
void spaceLastCharacter(QList<QTextLayout::FormatRange>& formats, double spacing)
{
    QTextLayout::FormatRange last = formats.back();
    if (last.length <= 0)
        return;
    if (last.length > 1) {
        formats.back().length -= 1;
        last.start += last.length - 1;
        last.length = 1;
        formats.push_back(last);
    }
    QFont font = formats.back().format.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() + spacing);
    formats.back().format.setFont(font, QTextCharFormat::FontPropertiesAll);
}

struct LaidOut
{
    std::unique_ptr<QTextLayout> layout;
    bool more = false; // text left beyond the line limit
    double width = 0;
    double height = 0;
    double firstBaseline = 0;
    double lastBaseline = 0;
};

LaidOut runLayout(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
                  const std::vector<RunMetrics>& runs, QPaintDevice* device, double width, std::optional<int> lineLimit,
                  TextAlignment alignment, double spacing, double leadingInset)
{
    LaidOut result;
    result.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    result.layout->setTextOption(option);
    result.layout->setFormats(formats);
    result.layout->setCacheEnabled(true);
    result.layout->beginLayout();
    std::vector<QTextLine> lines;
    for (;;) {
        if (lineLimit && !lines.empty() && int(lines.size()) >= std::max(*lineLimit, 1)) {
            const QTextLine last = lines.back();
            result.more = last.textStart() + last.textLength() < text.size();
            break;
        }
        QTextLine line = result.layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(lines.empty() ? std::max(width - leadingInset, 0.0) : width);
        lines.push_back(line);
    }
    std::vector<double> widths;
    widths.reserve(lines.size());
    // Where the breaker let a line reach past the width (a word cut anywhere), the line takes the width
    // it was given, so that this width proposed again gives the same lines.
    for (const auto& line : lines)
        widths.push_back(std::min(fittingWidth(line, text, runs), std::max(line.naturalTextWidth(), line.width())));
    if (!widths.empty())
        widths.front() += leadingInset;
    double y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result.width = std::max(result.width, widths[i]);
        if (i > 0)
            y += spacing;
        lines[i].setPosition(QPointF(0, y));
        if (i == 0)
            result.firstBaseline = y + lines[i].ascent();
        result.lastBaseline = y + lines[i].ascent();
        y += lines[i].height();
    }
    result.height = y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (alignment == TextAlignment::center)
            x = (result.width - widths[i]) / 2;
        else if (alignment == TextAlignment::trailing)
            x = result.width - widths[i];
        lines[i].setPosition(QPointF(x + (i == 0 ? leadingInset : 0), lines[i].position().y()));
    }
    result.layout->endLayout();
    return result;
}

// Text is measured against 96 dots per inch, where a point of the design is one pixel at scale 1.
// Prepared layouts keep a pointer to it and may outlive any engine, so it lives for the process.
QPaintDevice* referenceDevice()
{
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image->setDotsPerMeterX(3780);
        image->setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

} // namespace

PreparedText::PreparedText(std::unique_ptr<QTextLayout> layout, QSizeF size, double firstBaseline, double lastBaseline,
                           std::string drawnText, bool truncated, std::uint64_t fingerprint)
    : m_layout(std::move(layout)), m_size(size), m_firstBaseline(firstBaseline), m_lastBaseline(lastBaseline),
      m_drawnText(std::move(drawnText)), m_truncated(truncated), m_fingerprint(fingerprint)
{
}

QRectF PreparedText::inkBounds() const
{
    if (!m_ink) {
        QRectF ink;
        for (const QGlyphRun& run : glyphRuns()) {
            const QRawFont font = run.rawFont();
            const auto glyphs = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
            if (run.underline() || run.overline() || run.strikeOut())
                ink |= run.boundingRect();
        }
        m_ink = ink;
    }
    return *m_ink;
}

void PreparedText::draw(QPainter& painter, const QPointF& origin) const
{
    if (m_layout)
        m_layout->draw(&painter, origin);
}

TextEngine::TextEngine() = default;

TextEngine::~TextEngine() = default;

QFont TextEngine::font(const design::FontDescription& description, double kerning, bool underline)
{
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& e) { return e.first == description; });
    QFont font;
    if (it != m_fonts.end()) {
        font = it->second;
    } else {
        font = design::toQFont(description);
        m_fonts.emplace_back(description, font);
    }
    if (kerning != 0 && std::isfinite(kerning))
        font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    if (underline)
        font.setUnderline(true);
    return font;
}

double TextEngine::lineHeight(const design::FontDescription& description)
{
    const QFontMetricsF metrics(font(description), referenceDevice());
    return metrics.height() + std::max(metrics.leading(), 0.0);
}

TextEngine::ShownText& TextEngine::shown(std::uint64_t identity)
{
    // Texts that went away leave their entry; start over rather than grow without bound.
    constexpr std::size_t shownLimit = 1024;
    if (m_shown.size() >= shownLimit && !m_shown.contains(identity))
        m_shown.clear();
    return m_shown[identity];
}

std::size_t TextEngine::hash(const TextRequest& request)
{
    std::uint64_t h = 0x7465787400ull;
    for (const auto& run : request.runs) {
        h = mixIdentity(h, qHash(run.text));
        h = mixIdentity(h, bitsOf(run.font.size));
        h = mixIdentity(h, std::uint64_t(run.font.weight) * 4 + std::uint64_t(run.font.design));
        if (run.font.family)
            h = mixIdentity(h, std::hash<std::string>{}(*run.font.family));
        h = mixIdentity(h, bitsOf(run.kerning) ^ (run.underline ? 1 : 0) ^ (run.tabularDigits ? 2 : 0));
        if (run.ownColor)
            h = mixIdentity(h, bitsOf(run.ownColor->red + 3 * run.ownColor->green + 7 * run.ownColor->blue +
                                      11 * run.ownColor->alpha));
    }
    h = mixIdentity(h, request.lineLimit ? std::uint64_t(*request.lineLimit) : 0xffff);
    h = mixIdentity(h, std::uint64_t(request.alignment));
    h = mixIdentity(h, bitsOf(request.lineSpacing));
    return h;
}

std::shared_ptr<TextEngine::Entry> TextEngine::entry(TextRequest request, std::size_t hash)
{
    const auto same = [&](const std::shared_ptr<Entry>& e) { return e->request == request; };
    auto& bucket = m_cache[hash];
    if (auto found = std::find_if(bucket.begin(), bucket.end(), same); found != bucket.end())
        return *found;
    if (m_entries >= cacheLimit) {
        // The texts of the last builds stay at hand: a tree larger than one generation must not
        // lay out every text again on each rebuild.
        m_previous = std::move(m_cache);
        m_cache.clear();
        m_entries = 0;
        return entry(std::move(request), hash);
    }
    std::shared_ptr<Entry> kept;
    if (auto old = m_previous.find(hash); old != m_previous.end())
        if (auto found = std::find_if(old->second.begin(), old->second.end(), same); found != old->second.end()) {
            kept = std::move(*found);
            old->second.erase(found);
        }
    if (!kept) {
        const bool rightToLeft = hasRightToLeft(request);
        kept = std::make_shared<Entry>(Entry{std::move(request), rightToLeft, {}});
    }
    bucket.push_back(kept);
    ++m_entries;
    return kept;
}

void TextEngine::releaseCache()
{
    m_cache = {};
    m_previous = {};
    m_entries = 0;
}

std::shared_ptr<const PreparedText> TextEngine::prepare(Entry& entry, std::optional<double> width)
{
    if (width && !std::isfinite(*width))
        width.reset();
    for (const auto& [w, prepared] : entry.layouts)
        if (w == width)
            return prepared;
    // A width the unwrapped layout fits in gives the same lines: share it rather than shape again.
    // Widths a parent adds up and takes apart again may come back a rounding error short.
    if (width)
        for (const auto& [w, prepared] : entry.layouts)
            if (!w && !prepared->isTruncated() && prepared->size().width() <= *width + widthTolerance &&
                !entry.rightToLeft)
                return prepared;
    auto prepared = layout(entry.request, width);
    // A text is measured at a handful of widths; keep the latest few.
    constexpr std::size_t widthsPerText = 8;
    if (entry.layouts.size() >= widthsPerText)
        entry.layouts.erase(entry.layouts.begin());
    entry.layouts.emplace_back(width, prepared);
    return prepared;
}

std::shared_ptr<const PreparedText> TextEngine::prepare(const TextRequest& request, std::size_t hash,
                                                        std::optional<double> width)
{
    return prepare(*entry(request, hash), width);
}

std::shared_ptr<const PreparedText> TextEngine::layout(const TextRequest& request, std::optional<double> width)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<QFont> runFonts;
    std::vector<RunMetrics> runMetrics;
    double leadingInset = 0;
    for (const auto& run : request.runs) {
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        range.length = int(run.text.size());
        runFonts.push_back(font(run.font, run.kerning, run.underline));
        runMetrics.push_back({range.start, QFontMetricsF(runFonts.back(), referenceDevice())});
        range.format.setFont(runFonts.back(), QTextCharFormat::FontPropertiesAll);
        if (run.ownColor)
            range.format.setForeground(QColor::fromRgbF(float(run.ownColor->red), float(run.ownColor->green),
                                                        float(run.ownColor->blue), float(run.ownColor->alpha)));
        if (run.tabularDigits && std::any_of(run.text.begin(), run.text.end(), isDigit)) {
            // Digits never kern with their neighbours, so every cell keeps its width.
            QFont base = runFonts.back();
            base.setKerning(false);
            const auto tabular = tabularSpacing(run.text, base);
            if (text.isEmpty())
                leadingInset = tabular.leading;
            else if (tabular.leading != 0 && !formats.isEmpty())
                spaceLastCharacter(formats, tabular.leading);
            const double kerning = std::isfinite(run.kerning) ? run.kerning : 0;
            for (qsizetype i = 0; i < run.text.size();) {
                qsizetype j = i + 1;
                while (j < run.text.size() && tabular.after[std::size_t(j)] == tabular.after[std::size_t(i)])
                    ++j;
                QTextLayout::FormatRange piece = range;
                piece.start = range.start + int(i);
                piece.length = int(j - i);
                QFont spaced = base;
                if (kerning + tabular.after[std::size_t(i)] != 0)
                    spaced.setLetterSpacing(QFont::AbsoluteSpacing, kerning + tabular.after[std::size_t(i)]);
                piece.format.setFont(spaced, QTextCharFormat::FontPropertiesAll);
                formats.push_back(piece);
                i = j;
            }
        } else {
            formats.push_back(range);
        }
        text += run.text;
    }
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (text.isEmpty())
        return std::make_shared<const PreparedText>(nullptr, QSizeF(0, 0), 0, 0, std::string(), false);

    const QFont baseFont = runFonts.empty() ? font({}) : runFonts.front();
    const bool wraps = width && std::isfinite(*width);
    const double lineWidth = wraps ? std::max(*width + widthTolerance, 0.0) : unlimitedWidth;
    const double spacing = std::isfinite(request.lineSpacing) ? std::max(request.lineSpacing, 0.0) : 0.0;

    LaidOut laid = runLayout(text, formats, baseFont, runMetrics, referenceDevice(), lineWidth, request.lineLimit,
                             request.alignment, spacing, leadingInset);
    bool truncated = false;
    if (laid.more && laid.layout->lineCount() > 0) {
        // Tail truncation: the last allowed line holds the rest of the text, cut with an ellipsis.
        const QTextLine last = laid.layout->lineAt(laid.layout->lineCount() - 1);
        const int start = last.textStart();
        std::size_t runIndex = 0;
        for (std::size_t i = 0; i < runMetrics.size(); ++i)
            if (runMetrics[i].start <= start)
                runIndex = i;
        QString rest = text.mid(start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QFontMetricsF metrics(runFonts.empty() ? baseFont : runFonts[runIndex], referenceDevice());
        const QString kept = text.left(start);
        const QString lastLine = text.mid(start, last.textLength());
        // The cut line must fit with its last glyph's ink too; narrow the cut until it does.
        double elideWidth = wraps ? std::max(*width, 0.0) : 0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            QString elided =
                wraps ? metrics.elidedText(rest, Qt::ElideRight, std::max(elideWidth, 0.0)) : lastLine + QChar(0x2026);
            if (elided.isEmpty())
                elided = QString(QChar(0x2026));
            text = kept + elided;
            QList<QTextLayout::FormatRange> clipped;
            for (auto range : formats) {
                if (range.start >= text.size())
                    break;
                range.length = std::min(range.length, int(text.size()) - range.start);
                clipped.push_back(range);
            }
            if (!clipped.isEmpty())
                clipped.back().length = int(text.size()) - clipped.back().start;
            laid = runLayout(text, clipped, baseFont, runMetrics, referenceDevice(), lineWidth, request.lineLimit,
                             request.alignment, spacing, leadingInset);
            if (!laid.more || !wraps)
                break;
            elideWidth -= 1;
        }
        truncated = true;
    }
    QString drawn = text;
    drawn.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return std::make_shared<const PreparedText>(std::move(laid.layout), QSizeF(laid.width, laid.height),
                                                laid.firstBaseline, laid.lastBaseline, drawn.toStdString(), truncated,
                                                mixIdentity(hash(request), wraps ? bitsOf(*width) : 0x6e6f6e65ull));
}

} // namespace tarnwick::ui
