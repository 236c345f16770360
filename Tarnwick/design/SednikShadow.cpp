#include "design/SednikShadow.h"

namespace tarnwick::design {

// clang-format off
const SednikShadow& SednikShadow::xs() { static const SednikShadow shadow{Color::black(0.05), 1, 0, 1}; return shadow; }
const SednikShadow& SednikShadow::sm() { static const SednikShadow shadow{Color::black(0.1), 1.5, 0, 1}; return shadow; }
const SednikShadow& SednikShadow::md() { static const SednikShadow shadow{Color::black(0.1), 3, 0, 2}; return shadow; }
const SednikShadow& SednikShadow::lg() { static const SednikShadow shadow{Color::black(0.1), 7.5, 0, 5}; return shadow; }
const SednikShadow& SednikShadow::xl() { static const SednikShadow shadow{Color::black(0.1), 12.5, 0, 10}; return shadow; }
// clang-format on

} // namespace tarnwick::design
