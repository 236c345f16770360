#pragma once

// A pop-up choice control: a trigger showing the chosen option's label (or the placeholder) that
// opens a dropdown menu of the options. Picking an option sets the selection and closes the list;
// a second tap of the trigger or a tap outside the list closes it too. Option values identify
// their rows and must be distinct.
#include "design/kit/SednikOverlay.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"
#include "ui/Views.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::design {

namespace detail {

// The select without its value type: the trigger's text and one row per option.
struct SednikSelectParts
{
    struct Row
    {
        std::uint64_t identity = 0;
        std::string label;
        bool isSelected = false;
        std::function<void()> choose; // sets the selection
    };

    std::string placeholder;
    std::optional<std::string> currentLabel;
    std::vector<Row> rows;
    std::optional<double> width;
    bool startsOpen = false;
    bool isCompact = false;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
};

ui::View sednikSelectBody(ui::Context& context, const SednikSelectParts& parts);

} // namespace detail

template <class Value> struct SednikSelect
{
    struct Option
    {
        Value value;
        std::string label;
    };

    std::string placeholder;
    ui::Binding<std::optional<Value>> selection;
    std::vector<Option> options;
    std::optional<double> width; // of the trigger and the list's minimum; absent: the trigger hugs its text
    bool startsOpen = false;
    bool isCompact = false;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;

    // The option panel's height for a number of rows: 30 points a row plus 10, computed, not measured.
    static double panelHeight(std::size_t rows);

    // The label of the first option whose value equals the selection; absent when none does.
    std::optional<std::string> currentLabel() const
    {
        const auto selected = selection.get();
        if (!selected)
            return std::nullopt;
        for (const auto& option : options)
            if (option.value == *selected)
                return option.label;
        return std::nullopt;
    }

    ui::View body(ui::Context& context) const
    {
        const auto selected = selection.get();
        detail::SednikSelectParts parts{placeholder, currentLabel(), {}, width, startsOpen, isCompact, edge};
        for (const auto& option : options) {
            auto choose = [selection = selection, value = option.value] { selection.set(value); };
            parts.rows.push_back({static_cast<std::uint64_t>(std::hash<Value>{}(option.value)), option.label,
                                  selected && *selected == option.value, std::move(choose)});
        }
        return detail::sednikSelectBody(context, parts);
    }
};

double sednikSelectPanelHeight(std::size_t rows);

template <class Value> double SednikSelect<Value>::panelHeight(std::size_t rows)
{
    return sednikSelectPanelHeight(rows);
}

struct SednikSelectOptions
{
    std::optional<double> width; // of the trigger and the list's minimum; absent: the trigger hugs its text
    bool startsOpen = false;
    bool isCompact = false;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
};

template <class Value>
ui::View sednikSelect(std::string placeholder, ui::Binding<std::optional<Value>> selection,
                      std::vector<typename SednikSelect<Value>::Option> choices, SednikSelectOptions options = {})
{
    return ui::component(SednikSelect<Value>{std::move(placeholder), std::move(selection), std::move(choices),
                                             options.width, options.startsOpen, options.isCompact, options.edge});
}

} // namespace tarnwick::design
