// TFAbout, the About box, which also shows the readme as the program's help.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box. It also shows the readme, the program's help: its memo
// ReadmeText holds the readme, and hiding the About labels (Group1) uncovers it.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);

    static QString AboutCaption();
    static QString ReadmeCaption();

    QPlainTextEdit* ReadmeText;
    QGroupBox* Group1;
    QLabel* Label1; // heading
    QLabel* Label5; // "FREEWARE"
    QLabel* Label4; // "NOT"
    QLabel* Label3; // "CD-ROMS"
    QLabel* AuthorName;
    QLabel* AuthorAddress1;
    QLabel* AuthorAddress2;
    QLabel* AuthorEMail;
    QPushButton* BitBtn1;

    // Shows the readme form (sender tag 0) or the About form.
    void BHelpClick(QObject* sender);
    void ShowReadme();

public slots:
    void BitBtn1Click();
};
