#pragma once

// What a component's body may read while it is built: the environment, its identity and its own
// state slots. State slots are matched by the order of the state() calls, like the fields of a value.
#include "ui/Binding.h"
#include "ui/Environment.h"
#include "ui/Identity.h"
#include "ui/MainQueue.h"

#include <functional>
#include <memory>
#include <typeinfo>

namespace tarnwick::ui {

class Announcer;
class Resolver;

namespace detail {

// A state value owned by the scene and kept across rebuilds for its identity.
struct StateBoxBase
{
    virtual ~StateBoxBase() = default;
    std::function<void()> changed; // tells the scene to rebuild
};

template <class T> struct StateBox : StateBoxBase
{
    explicit StateBox(T initial) : value(std::move(initial)) {}
    T value;
};

} // namespace detail

class Context
{
public:
    Context(Resolver& resolver, const Environment& environment, Identity identity)
        : m_resolver(resolver), m_environment(environment), m_identity(identity)
    {
    }

    const Environment& environment() const { return m_environment; }
    template <class Key> const typename Key::Value& get() const { return m_environment.get<Key>(); }
    Identity identity() const { return m_identity; }
    // The scene's queue of later work, for event handlers to capture.
    MainQueue mainQueue() const;
    // The component's announcer, kept in its next state slot.
    Announcer announcer();
    // Whether the body asked for any state slot.
    bool usesState() const { return m_nextSlot > 0; }

    // The next state slot of this component, made with the initial value when it first appears.
    // Writing through the binding rebuilds the scene on its next turn.
    template <class T> Binding<T> state(T initial)
    {
        auto box = std::static_pointer_cast<detail::StateBox<T>>(
            stateBox(m_nextSlot++, typeid(detail::StateBox<T>),
                     [&initial] { return std::make_shared<detail::StateBox<T>>(std::move(initial)); }));
        return Binding<T>([box] { return box->value; },
                          [box](T value) {
                              if constexpr (requires(const T& a) { a == a; }) {
                                  if (box->value == value)
                                      return;
                              }
                              box->value = std::move(value);
                              if (box->changed)
                                  box->changed();
                          });
    }

private:
    std::shared_ptr<detail::StateBoxBase> stateBox(int slot, const std::type_info& type,
                                                   const std::function<std::shared_ptr<detail::StateBoxBase>()>& make);

    Resolver& m_resolver;
    const Environment& m_environment;
    Identity m_identity;
    int m_nextSlot = 0;
};

} // namespace tarnwick::ui
