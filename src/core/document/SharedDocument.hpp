#pragma once

// A parsed document shared by those who keep it (a cache, a view): a large document is
// handed on without being copied, and the same pointer means the same document.

#include <memory>

#include "core/document/ClaudeDocument.hpp"

namespace morvane {

using SharedDocument = std::shared_ptr<const ClaudeDocument>;

} // namespace morvane
