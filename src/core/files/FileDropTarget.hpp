#pragma once

// What a drop of files on the main window would do: which dragged items can be opened, the
// verdict shown while they hover over the window, and the message for a drop that opens
// nothing. Pure: a dragged item says itself whether it is a folder.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morvane {

// One dragged file or folder, as the drag delivers it.
struct DroppedURL {
    std::filesystem::path path;
    bool isDirectory = false;

    bool operator==(const DroppedURL &) const = default;
};

namespace FileDropTarget {

// The verdict for the items being dragged.
class State {
public:
    enum class Case { accepting, rejecting, partial, inactive };

    static State accepting(int count) { return State(Case::accepting, count, 0, {}); }
    static State rejecting(std::string reason)
    {
        return State(Case::rejecting, 0, 0, std::move(reason));
    }
    static State partial(int accepted, int skipped)
    {
        return State(Case::partial, accepted, skipped, {});
    }
    static State inactive() { return State(Case::inactive, 0, 0, {}); }

    Case tag() const { return m_case; }
    bool is(Case value) const { return m_case == value; }
    // `accepting`: the count; `partial`: the accepted items.
    int count() const { return m_count; }
    int skipped() const { return m_skipped; }
    const std::string &reason() const { return m_reason; }
    // A drop would open at least one file.
    bool opensSomething() const { return is(Case::accepting) || is(Case::partial); }

    std::string title() const;
    std::optional<std::string> detail() const;

    bool operator==(const State &) const = default;

private:
    State(Case value, int count, int skipped, std::string reason)
        : m_case(value), m_count(count), m_skipped(skipped), m_reason(std::move(reason))
    {
    }

    Case m_case;
    int m_count;
    int m_skipped;
    std::string m_reason;
};

// The lower-case file-name extensions a drop opens.
const std::set<std::string> &openableExtensions();

// A folder is never openable; a name without an extension is (the opening road checks that
// it is text); otherwise its extension, in lower case, must be in the table. The extension of
// a hidden name such as ".env" is what follows its dot.
bool isOpenable(const DroppedURL &url);
std::vector<DroppedURL> openable(const std::vector<DroppedURL> &urls);

State state(const std::vector<DroppedURL> &urls);

// The message for a drop whose items open nothing.
std::string rejection(const std::vector<DroppedURL> &urls);

} // namespace FileDropTarget

} // namespace morvane
