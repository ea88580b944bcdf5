#pragma once

// The texts and actions of a clip's header and metadata row: the title as shown, the five
// action buttons, the capture time, the counts, the sensitive mark and the format menu.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "app/documents/ReadingPaneSource.hpp"
#include "core/document/TextDirection.hpp"
#include "core/shared/Date.hpp"

namespace morvane::DocumentHeaderPresenter {

struct Title {
    QString text; // with direction marks
    TextDirection direction = TextDirection::leftToRight;
    QString toolTip; // the title exactly as stored
};
Title title(const ClipSummary &clip);

enum class Action {
    edit,
    copy,
    paste,
    favourite,
    remove,
};

struct Button {
    Action action = Action::edit;
    QString symbol;
    QString toolTip;
    bool tintedWithAccent = false;
    bool enabled = true;
};
// The five buttons, left to right.
std::vector<Button> buttons(const ClipSummary &clip);

// Runs a button's action on the selected clip. Delete removes it and announces "Deleted.";
// with nothing selected it does nothing and announces nothing.
void perform(Action action, ReadingPaneSource &source);

// "just now" under 45 s (and for a time ahead), else the shared relative phrase.
QString captureTime(Date createdAt, Date now);
// "<c> chars · <l> lines": characters as the reader sees them, lines of the raw text.
QString counts(const ClipboardItem &item);

QString formatToolTip(bool formatWasOverridden);
struct FormatItem {
    ContentFormat format = ContentFormat::plainText;
    QString title;
    QString symbol;
};
// The nine formats in their order.
std::vector<FormatItem> formatMenu();

} // namespace morvane::DocumentHeaderPresenter
