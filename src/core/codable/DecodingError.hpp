#pragma once

#include "core/shared/Error.hpp"

namespace morvane {

// A value that cannot be read from its JSON form; what() says what is wrong and where.
class DecodingError : public MorvaneException {
public:
    using MorvaneException::MorvaneException;
};

} // namespace morvane
