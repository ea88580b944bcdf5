#pragma once

namespace morvane {

// A visitor made of lambdas, one per case of a variant.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments (clang before 17).
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace morvane
