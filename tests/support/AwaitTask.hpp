#pragma once

// Runs a task to its end on the test's thread, processing events meanwhile, and rethrows
// its exception (QCoro::waitFor would wait for ever on a task that throws).

#include <exception>
#include <optional>
#include <type_traits>

#include <QTest>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace morvane::test {

template <typename T> T awaitTask(QCoro::Task<T> task)
{
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
        std::exception_ptr error;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> task, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                state->result = co_await std::move(task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }(std::move(task), state);
    if (!QTest::qWaitFor([&] { return state->done; }, 10000)) {
        ADD_FAILURE() << "the task did not end";
        throw std::runtime_error("task did not end");
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state->result);
    }
}

} // namespace morvane::test
