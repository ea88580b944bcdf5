#pragma once

#include <string_view>

#include "core/claude/privacy/ClaudeProjectGlob.hpp"

// Whether a project lies under one of the user's excluded-project globs.
//
// A pattern without "*" or "?" is a folder: it covers the folder and everything beneath
// it. Otherwise "?" is one character other than "/", "*" any run within one path segment,
// "**" any run at all (a "/" right after it goes with it), and the pattern also covers
// everything beneath what it matches. Characters are user-perceived characters, compared
// exactly; there are no classes, escapes or alternatives, and "~" is not expanded.
namespace morvane::ClaudeProjectGlobMatcher {

// The project path is put into the glob normal form first; an empty pattern or path
// matches nothing. Runs in time proportional to pattern length × path length.
bool matches(const ClaudeProjectGlob &glob, std::string_view projectPath);

} // namespace morvane::ClaudeProjectGlobMatcher
