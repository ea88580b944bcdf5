/*
 * Lays out a fixed-height row with the title, a status line and the action buttons. Title and
 * buttons are built once from the clip, while the status line and the clicks work on the source,
 * which is kept by reference and has to outlive the header.
 */
#include "ui/documents/DocumentHeader.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

#include "app/documents/DocumentHeaderPresenter.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "ui/documents/HeaderParts.hpp"
#include "ui/shared/IconButton.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

DocumentHeader::DocumentHeader(ReadingPaneSource &source, const ClipSummary &clip, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("documentHeader"));
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    const MorvanePalette &palette = environment.palette();

    // The height is the sum of the row and its margins: 1 + 28 + 4 = 33.
    setFixedHeight(33);
    auto *layout = new QHBoxLayout(this);
    // 24 on the leading side, 14 on the trailing side, 1 above, in a 28-high row.
    layout->setContentsMargins(24, 1, 14, 4);
    layout->setSpacing(10);

    const auto title = DocumentHeaderPresenter::title(clip);
    m_title = new HeaderTitle(title.text, title.direction, title.toolTip, this);
    // The only stretch in the row, so the title takes the spare width and the rest sits at the
    // trailing side.
    layout->addWidget(m_title, 1);
    layout->addSpacing(16);

    m_status = new HeaderStatusLine(source, this);
    layout->addWidget(m_status);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(1);
    for (const auto &button : DocumentHeaderPresenter::buttons(clip)) {
        auto *view = new IconButton(
            button.symbol, button.toolTip,
            button.tintedWithAccent ? std::optional(color(palette.accent)) : std::nullopt, this);
        view->setEnabled(button.enabled);
        if (!button.enabled) {
            auto *faded = new QGraphicsOpacityEffect(view);
            faded->setOpacity(0.4);
            view->setGraphicsEffect(faded);
        }
        // Copied for the lambda, because `button` is gone by the time a click arrives.
        const auto action = button.action;
        connect(view, &QAbstractButton::clicked, this,
                [this, action] { DocumentHeaderPresenter::perform(action, m_source); });
        actions->addWidget(view);
        m_buttons.push_back(view);
    }
    layout->addLayout(actions);
}

} // namespace morvane
