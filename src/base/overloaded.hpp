// One callable made of several lambdas, for std::visit over a variant with
// one case each. Depends on nothing but the standard library.
#pragma once

namespace glintvale {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for compilers that deduce no aggregate's arguments (clang 14,
// which builds the fuzz targets).
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace glintvale
