#pragma once

// The kit's tabs: a row of labelled choices bound to the caller's selection, with one indicator
// that slides and resizes to the chosen tab over 0.18 s. Items are identified by their value, so
// the values of one list must be distinct.
#include "design/kit/SednikTabsVariant.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/Transaction.h"
#include "ui/View.h"
#include "ui/Views.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::design {

namespace detail {

// One tab as the row draws it, whatever the item's value type.
struct SednikTab
{
    std::string label;
    std::uint64_t key = 0; // identity of the item's value
    bool selected = false;
    std::function<void()> choose;
};

ui::View sednikTabsRow(ui::Context& context, SednikTabsVariant variant, const std::vector<SednikTab>& tabs);

} // namespace detail

template <class T> struct SednikTabs
{
    ui::Binding<T> selection;
    SednikTabsVariant variant = SednikTabsVariant::solid;
    std::vector<std::pair<T, std::string>> items; // value and label, in order

    ui::View body(ui::Context& context) const
    {
        const T current = selection.get();
        std::vector<detail::SednikTab> tabs;
        tabs.reserve(items.size());
        for (const auto& [value, label] : items) {
            auto choose = [selection = selection, value = value] {
                ui::withAnimation(ui::Animation::easeOut(0.18), [&] { selection.set(value); });
            };
            tabs.push_back({label, static_cast<std::uint64_t>(std::hash<T>{}(value)), value == current, choose});
        }
        return detail::sednikTabsRow(context, variant, tabs);
    }
};

template <class T>
ui::View sednikTabs(ui::Binding<T> selection, std::vector<std::pair<T, std::string>> items,
                    SednikTabsVariant variant = SednikTabsVariant::solid)
{
    return ui::component(SednikTabs<T>{std::move(selection), variant, std::move(items)});
}

} // namespace tarnwick::design
