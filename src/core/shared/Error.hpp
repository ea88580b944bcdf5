#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace morvane {

// Base of every failure that crosses a layer; what() is the readable description.
class MorvaneException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure carrying an error value of the system (a type with `description()`).
template <typename E>
class Failure : public MorvaneException {
public:
    explicit Failure(E error) : MorvaneException(error.description()), m_error(std::move(error)) {}
    const E &error() const { return m_error; }

private:
    E m_error;
};

} // namespace morvane
