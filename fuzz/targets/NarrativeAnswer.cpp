/*
 * Parses the input as a narrative answer and validates the result against one fixed manifest, so
 * the outcome hangs on the input alone. A schema failure is an expected result and ends only the
 * validation: the reference search then still runs on the raw input.
 */
#include "FuzzTarget.hpp"

#include "core/claude/narrative/ContextNarrativeSchema.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/shared/Error.hpp"

using namespace morvane;

namespace {

const ContextNarrativeManifest &manifest()
{
    // Built on the first call and shared by later inputs, which keeps the setup out of each run.
    static const ContextNarrativeManifest manifest = [] {
        ContextNarrativeManifest m;
        m.projectPath = "/home/dev/shop";
        for (const char *path : {"/home/dev/shop/src/app.cpp", "/home/dev/shop/docs/Guide.md",
                                 "/home/dev/shop/.env"}) {
            ContextNarrativeManifest::File file;
            file.path = path;
            m.files.push_back(file);
        }
        m.projectFiles = {"/home/dev/shop/README.md", "/home/dev/shop/src/main.cpp"};
        m.toolNames = {"Read", "Edit", "mcp__github__list"};
        m.mcpServers = {"github"};
        return m;
    }();
    return manifest;
}

} // namespace

// The model's answer to a context narrative request, read and held to the manifest.
MORVANE_FUZZ_TARGET(narrative_answer)
{
    try {
        ContextNarrativeValidator::validate(ContextNarrativeSchema::parse(input), manifest(),
                                            "/home/dev");
    } catch (const Failure<ContextNarrativeSchema::Failure> &) {
    }
    ContextNarrativeValidator::references(input);
}
