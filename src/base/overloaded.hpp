// One callable made of several lambdas, for std::visit over a variant with
// one case each. Depends on nothing but the standard library.
#pragma once

namespace glintvale {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace glintvale
