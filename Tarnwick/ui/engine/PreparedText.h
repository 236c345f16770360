#pragma once

// Text laid out for one width: its lines, size and baselines, ready to draw. Immutable once made;
// shared by the text cache, the nodes and the display list.
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QTextLayout>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::ui {

class PreparedText
{
public:
    PreparedText(std::unique_ptr<QTextLayout> layout, QSizeF size, double firstBaseline, double lastBaseline,
                 std::string drawnText, bool truncated, std::uint64_t fingerprint = 0);

    QSizeF size() const { return m_size; }
    double firstBaseline() const { return m_firstBaseline; }
    double lastBaseline() const { return m_lastBaseline; }
    const std::string& drawnText() const { return m_drawnText; }
    // What it draws: the same text and settings laid out for the same width draw the same.
    std::uint64_t fingerprint() const { return m_fingerprint; }
    bool isTruncated() const { return m_truncated; }
    int lineCount() const { return m_layout ? m_layout->lineCount() : 0; }
    // Where the caret before a character of the first line sits, from the text's origin.
    double cursorX(int index) const { return m_layout && lineCount() > 0 ? m_layout->lineAt(0).cursorToX(index) : 0; }
    // The glyphs as drawn, placed relative to the text's origin.
    QList<QGlyphRun> glyphRuns() const { return m_layout ? m_layout->glyphRuns() : QList<QGlyphRun>(); }
    // Where the glyphs put ink, from the text's origin: the fonts' boxes of the glyphs drawn (and
    // the line of a run with a decoration), before antialiasing. Empty when nothing is drawn.
    QRectF inkBounds() const;

    // Draws with the painter's pen for runs without a colour of their own.
    void draw(QPainter& painter, const QPointF& origin) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_size;
    double m_firstBaseline;
    double m_lastBaseline;
    std::string m_drawnText;
    bool m_truncated;
    std::uint64_t m_fingerprint;
    mutable std::optional<QRectF> m_ink; // found on first use, on the main thread
};

} // namespace tarnwick::ui
