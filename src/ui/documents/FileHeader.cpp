#include "ui/documents/FileHeader.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>

#include "app/documents/FileHeaderPresenter.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "ui/documents/HeaderParts.hpp"
#include "ui/shared/IconButton.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// A filled 5 × 5 circle in the accent colour.
class UnsavedDot final : public QWidget {
public:
    UnsavedDot(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        setObjectName(QStringLiteral("unsavedDot"));
        setFixedSize(5, 5);
        setToolTip(FileHeaderPresenter::unsavedDotToolTip());
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_colour;
};

} // namespace

FileHeader::FileHeader(ReadingPaneSource &source, OpenFileStore &files, const TextFile &file,
                       FileActions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileHeader"));
    const MorvanePalette &palette = ViewEnvironment::of(parent).palette();

    setFixedHeight(33);
    auto *layout = new QHBoxLayout(this);
    // 24 on the leading side, 14 on the trailing side, 1 above, in a 28-high row.
    layout->setContentsMargins(24, 1, 14, 4);
    layout->setSpacing(10);

    const auto name = FileHeaderPresenter::name(file);
    m_name = new HeaderTitle(name.text, name.direction, name.toolTip, this);
    layout->addWidget(m_name, 0);
    m_dot = new UnsavedDot(color(palette.accent), this);
    m_dot->setVisible(FileHeaderPresenter::showsUnsavedDot(file));
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addSpacing(16);

    m_status = new HeaderStatusLine(source, this);
    layout->addWidget(m_status);

    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    // A button acts on the file as it is when clicked: while it is edited the header stays
    // as it was built, and a close must see the text typed since (its unsaved edits).
    const Uuid id = file.id;
    for (const auto &button : FileHeaderPresenter::buttons(file)) {
        auto *view = new IconButton(
            button.symbol, button.help,
            button.tintedWithAccent ? std::optional(color(palette.accent)) : std::nullopt, this);
        view->setAccessibleName(button.help);
        const auto action = button.action;
        connect(view, &QAbstractButton::clicked, this, [&files, id, actions, action] {
            if (const auto current = files.file(id)) {
                FileHeaderPresenter::perform(action, *current, files, actions);
            }
        });
        row->addWidget(view);
        m_buttons.push_back(view);
        // The key its help names works anywhere in the window, the editor included.
        if (action == FileHeaderPresenter::Action::edit) {
            auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
            connect(key, &QShortcut::activated, view, &QAbstractButton::click);
        }
    }
    layout->addLayout(row);
}

} // namespace morvane
