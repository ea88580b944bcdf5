#pragma once

// The write side of a scripted store: each write is recorded as the write it stands for,
// and its future finishes when the test says so (or at once, or fails with the store's
// own error).

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFuture>
#include <QPromise>

namespace morvane::test {

template <typename Write> class ScriptedWrites {
public:
    struct Call {
        Write write;
        QPromise<void> promise;
    };

    // When set, writes wait for finish(); otherwise they finish at once.
    bool holds = false;
    // Writes for which this gives a cause fail with it.
    std::function<std::optional<std::string>(const Write &)> failure;
    std::vector<std::shared_ptr<Call>> calls;

    std::vector<Write> received() const
    {
        std::vector<Write> writes;
        for (const auto &call : calls)
            writes.push_back(call->write);
        return writes;
    }

    void finish(std::size_t index) { settle(*calls.at(index)); }
    // Finishes every write still waiting.
    void finishAll()
    {
        for (const auto &call : calls) {
            if (!call->promise.future().isFinished()) {
                settle(*call);
            }
        }
    }

protected:
    // `failing` makes the store's own exception for a cause.
    explicit ScriptedWrites(std::function<std::exception_ptr(const std::string &)> failing)
        : m_failing(std::move(failing))
    {
    }

    QFuture<void> record(Write write)
    {
        auto call = std::make_shared<Call>();
        call->write = std::move(write);
        call->promise.start();
        auto future = call->promise.future();
        calls.push_back(call);
        if (!holds) {
            settle(*call);
        }
        return future;
    }

    // Each write is recorded as a call of its own; the list finishes when all of them have,
    // failed when one of them failed (a real store then applied none of them).
    QFuture<void> recordAll(std::vector<Write> writes)
    {
        auto whole = std::make_shared<QPromise<void>>();
        whole->start();
        auto future = whole->future();
        if (writes.empty()) {
            whole->finish();
            return future;
        }
        auto left = std::make_shared<std::size_t>(writes.size());
        auto failed = std::make_shared<std::exception_ptr>();
        for (auto &write : writes) {
            record(std::move(write))
                .then(QtFuture::Launch::Sync, [whole, left, failed](QFuture<void> done) {
                    try {
                        done.waitForFinished();
                    } catch (...) {
                        if (!*failed)
                            *failed = std::current_exception();
                    }
                    if (--*left == 0) {
                        if (*failed)
                            whole->setException(*failed);
                        whole->finish();
                    }
                });
        }
        return future;
    }

private:
    void settle(Call &call)
    {
        if (failure) {
            if (auto cause = failure(call.write)) {
                call.promise.setException(m_failing(*cause));
            }
        }
        call.promise.finish();
    }

    std::function<std::exception_ptr(const std::string &)> m_failing;
};

} // namespace morvane::test
