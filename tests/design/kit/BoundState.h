#pragma once

// A value held as view state by a component around the content under test, so writes through its
// binding rebuild the scene (animated when made inside withAnimation), as a caller's state would.
// Counts the writes, equal values included. Each wrap gets a fresh identity, so no state carries
// over from an earlier case.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

namespace tarnwick::design {

template <class T> class BoundState
{
public:
    explicit BoundState(T initial) : m_initial(std::move(initial)) {}

    ui::View wrap(std::function<ui::View(ui::Binding<T>)> content)
    {
        static std::uint64_t serial = 0;
        return ui::component([this, content = std::move(content)](ui::Context& context) {
                   auto state = context.state(m_initial);
                   m_state = state;
                   ui::Binding<T> counted([state] { return state.get(); },
                                          [state, this](T value) {
                                              ++writes;
                                              state.set(std::move(value));
                                          });
                   return content(counted);
               })
            .id(ui::IdKey(++serial));
    }

    T get() const { return m_state ? m_state->get() : m_initial; }
    // A change made by the caller, outside any animation.
    void set(T value) { m_state->set(std::move(value)); }

    int writes = 0;

private:
    T m_initial;
    std::optional<ui::Binding<T>> m_state;
};

} // namespace tarnwick::design
