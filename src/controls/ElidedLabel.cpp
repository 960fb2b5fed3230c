// The label that leaves out the middle of a text too long for it.
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

// Paints a label whose text is shortened to the width left inside frame, margin and indent, while
// text() keeps the full string.
TElidedLabel::TElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString TElidedLabel::ShownText() const
{
    // A negative indent, QLabel's default, takes no width here; paintEvent narrows its rectangle
    // by the same amounts.
    const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(room, 0));
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0)
        room.setLeft(room.left() + indent());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
