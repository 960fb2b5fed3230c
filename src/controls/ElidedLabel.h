// TElidedLabel, a one-line label whose text, when longer than the label is wide, is drawn with its middle left out.
#pragma once

#include <QLabel>

// A plain-text label of one line. Its text stays whole (text(), the tooltip
// the owner gives it); only the drawing leaves out the middle of a text that
// does not fit, so that its start and its end both show.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // The text as it is drawn: whole when it fits, else shortened in the middle
    // with an ellipsis.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
