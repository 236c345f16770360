#include "ui/Transaction.h"

namespace tarnwick::ui {
namespace {

thread_local Transaction current;

} // namespace

const Transaction& currentTransaction()
{
    return current;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body)
{
    struct Restore
    {
        Transaction saved;
        ~Restore() { current = std::move(saved); }
    } restore{current};
    current.animation = std::move(animation);
    body();
}

} // namespace tarnwick::ui
