#pragma once

// The JSON value type, declared but not defined: enough for a value type to declare its
// `Json toJson() const` and `static T fromJson(const Json &)`, and for a type whose JSON
// form is not a record to declare its Coder. Code that builds, reads or converts JSON
// includes core/codable/Codable.hpp, which defines both.
//
// The JSON library's own header makes every file that includes it instantiate the library's
// parser (about a second of compile time each), so headers that many files include name the
// type only through this one.

#include <nlohmann/json_fwd.hpp>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace codable {

template <typename T> struct Coder; // encode/decode of one type

} // namespace codable
} // namespace morvane
