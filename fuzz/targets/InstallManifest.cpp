#include "FuzzTarget.hpp"

#include "core/claude/install/ClaudeInstallManifest.hpp"

using namespace morvane;

// The record of an install, read back from the support folder.
MORVANE_FUZZ_TARGET(install_manifest)
{
    const auto manifest = ClaudeInstallManifest::decode(input);
    if (manifest && ClaudeInstallManifest::decode(manifest->encoded()) != manifest) {
        __builtin_trap(); // what is written reads back the same
    }
}
