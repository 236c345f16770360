#pragma once

// The pane of the dashboard's models tab: where the period's usage went, model by model, with the
// selected model's inspector beside the table (below it in a narrow window) and the period's worth
// per day below. Reads the app
// model from the environment; a click on a row selects that model there.
#include "analytics/DashboardSnapshot.h"
#include "ui/Context.h"
#include "ui/Layout.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

struct ModelsPane
{
    // The "By model" card and, when a model is selected, the inspector card 320 points wide beside
    // it, both as high as the taller and at least 420. Where the table's fixed columns and room for
    // its meters leave less, the inspector narrows down to 260 points, then goes below the table
    // at its full width, each card as high as its content.
    class TableAndInspector : public ui::Layout
    {
    public:
        static constexpr double spacing = 14;
        static constexpr double inspectorWidth = 320;
        static constexpr double inspectorMinimumWidth = 260;
        static constexpr double meterMinimum = 80;
        static constexpr double rowMinimumHeight = 420;

        explicit TableAndInspector(bool inspector) : m_inspector(inspector) {}

        QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const override;
        void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                           const ui::LayoutSubviews& subviews) const override;
        bool operator==(const TableAndInspector&) const = default;

    private:
        struct Arrangement
        {
            double width = 0;
            double height = 0;
            QSizeF table;
            QRectF inspector; // empty without one
        };
        Arrangement arrange(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const;

        bool m_inspector;
    };

    // "12 models · 1.23M tokens · " and the period.
    static std::string subtitle(const analytics::DashboardSnapshot& snapshot);

    // Said once when a model is selected: what the inspector now shows.
    static std::string selectionAnnouncement(const analytics::ModelSummary& model);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
