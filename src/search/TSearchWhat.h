// TSearchWhat, the search dialog: the search text and the history of accepted texts.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QCheckBox;
class QLabel;
class QPushButton;

// The search dialog: the search text, with the history of accepted texts in
// its drop-down list, and whether only whole words are found. Made once by the main window and hidden between uses, so
// the text and the history stay for the next search.
class TSearchWhat : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchWhat(QWidget* parent = nullptr);

    QPushButton* Cancel;
    QPushButton* OK;
    QComboBox* SearchString;
    QLabel* Label1;
    QCheckBox* WholeWords;

    // The text of the last OK, when it was not empty; empty otherwise.
    QString AcceptedText() const { return m_accepted; }
    // Whether "Whole words only" was ticked at the last OK.
    bool AcceptedWholeWords() const { return m_acceptedWholeWords; }

    // "Only among the listed items": the filter narrows the list instead of
    // starting from the whole table.
    QCheckBox* AmongListedBox;
    void SetAmongListed(bool among);
    bool AmongListed() const;

public slots:
    // Accepts the text (a non-empty one is added to the history); the caller
    // takes it as the search string.
    void OKClick();
    void CancelClick();
    // Escape, the close box and Alt+F4 all count as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_accepted;
    bool m_acceptedWholeWords = false;
};
