#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"

namespace morvane {

// A session's events as its reduced states hold them. A long session's events run to tens
// of megabytes and every batch publishes a new state of it, so copies share one list: a
// copy that grows appends to the shared list while the copies it was made from go on
// seeing only their own first `size()` events. A copy that changes an event in place, or
// grows a list that another copy has already grown, first takes a list of its own.
// Copies that share a list belong to one thread; a reference into the list lasts only
// until one of them grows.
class ClaudeEventList {
public:
    using value_type = ClaudeEvent;
    using const_iterator = const ClaudeEvent *;
    using iterator = const_iterator;

    ClaudeEventList() = default;
    ClaudeEventList(std::vector<ClaudeEvent> events);
    ClaudeEventList(std::initializer_list<ClaudeEvent> events);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const ClaudeEvent *begin() const { return m_events ? m_events->data() : nullptr; }
    const ClaudeEvent *end() const { return begin() + m_size; }

    const ClaudeEvent &operator[](std::size_t index) const { return begin()[index]; }
    const ClaudeEvent &at(std::size_t index) const;
    const ClaudeEvent &front() const { return (*this)[0]; }
    const ClaudeEvent &back() const { return (*this)[m_size - 1]; }

    ClaudeEvent &operator[](std::size_t index);
    ClaudeEvent &front() { return (*this)[0]; }
    ClaudeEvent &back() { return (*this)[m_size - 1]; }

    void push_back(ClaudeEvent event);
    void resize(std::size_t size);
    void clear();

    std::vector<ClaudeEvent> toVector() const { return {begin(), end()}; }

    // Whether this list is `earlier` with none or more events after it: the two share their
    // list and this one reaches at least as far, so their first earlier.size() events are
    // the same events.
    bool extends(const ClaudeEventList &earlier) const
    {
        return earlier.m_events != nullptr && m_events == earlier.m_events &&
               m_size >= earlier.m_size;
    }

    friend bool operator==(const ClaudeEventList &a, const ClaudeEventList &b);

private:
    // A list of this copy's own holding exactly its events.
    void detach();

    std::shared_ptr<std::vector<ClaudeEvent>> m_events;
    std::size_t m_size = 0;
};

} // namespace morvane
