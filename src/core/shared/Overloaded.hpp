#pragma once

namespace morvane {

// A visitor made of lambdas, one per case of a variant.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace morvane
