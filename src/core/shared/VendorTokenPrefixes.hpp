#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The fixed leading texts that credential vendors publish for their access tokens and
// keys, in the order they are tried: a longer prefix stands before a shorter one that
// it begins with ("sk-ant-" and "sk-proj-" before "sk-").
namespace morvane::VendorTokenPrefixes {

const std::vector<std::string_view> &all();

// The first listed prefix the token begins with (case-sensitive), or absent.
std::optional<std::string_view> matchingPrefix(std::string_view token);

} // namespace morvane::VendorTokenPrefixes
