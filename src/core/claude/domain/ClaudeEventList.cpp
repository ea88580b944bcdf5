/*
 * Implements a list whose copies share one vector, each seeing only its own first m_size events.
 * Changes that would disturb another copy go through detach first, which copies just the visible
 * events.
 */
#include "core/claude/domain/ClaudeEventList.hpp"

#include <algorithm>
#include <stdexcept>

namespace morvane {

ClaudeEventList::ClaudeEventList(std::vector<ClaudeEvent> events)
    : m_events(std::make_shared<std::vector<ClaudeEvent>>(std::move(events))),
      m_size(m_events->size())
{
}

ClaudeEventList::ClaudeEventList(std::initializer_list<ClaudeEvent> events)
    : ClaudeEventList(std::vector<ClaudeEvent>(events))
{
}

const ClaudeEvent &ClaudeEventList::at(std::size_t index) const
{
    if (index >= m_size) {
        throw std::out_of_range("event index out of range");
    }
    return (*this)[index];
}

ClaudeEvent &ClaudeEventList::operator[](std::size_t index)
{
    // Reading through a non-const list also lands here, so it too can copy a shared list.
    if (m_events.use_count() > 1 || m_events->size() != m_size) {
        detach();
    }
    return (*m_events)[index];
}

void ClaudeEventList::push_back(ClaudeEvent event)
{
    // Another copy grew the shared list past this copy's end: appending there would put
    // this event among that copy's.
    if (!m_events || m_events->size() != m_size) {
        // If two copies share 3 events and one appends a fourth, the other finds 4 against its own
        // 3 and continues on a separate list.
        detach();
    }
    m_events->push_back(std::move(event));
    ++m_size;
}

void ClaudeEventList::resize(std::size_t size)
{
    // Detaching first keeps a shrink from cutting off events that other copies still see.
    detach();
    m_events->resize(size);
    m_size = size;
}

void ClaudeEventList::clear()
{
    m_events.reset();
    m_size = 0;
}

void ClaudeEventList::detach()
{
    m_events = std::make_shared<std::vector<ClaudeEvent>>(begin(), end());
}

bool operator==(const ClaudeEventList &a, const ClaudeEventList &b)
{
    if (a.m_size != b.m_size) {
        return false;
    }
    // With equal sizes, one shared vector means the same events, which spares comparing them one
    // by one.
    return a.m_events == b.m_events || std::equal(a.begin(), a.end(), b.begin());
}

} // namespace morvane
