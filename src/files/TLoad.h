// TLoad, the load dialog shown at start-up: a data or text file to open, a new list, or leaving the program.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBalloonHint;
class TCatalogue;

// The load dialog shown at start-up: a data or text file to open, a new
// list, or leaving the program. What it opens goes into the catalogue it is
// handed.
class TLoad : public QDialog
{
    Q_OBJECT
public:
    enum Outcome { Opened = QDialog::Accepted, Closed = QDialog::Rejected, ExitPressed = 2 };

    explicit TLoad(TCatalogue& catalogue, QWidget* parent = nullptr);

    QLineEdit* FileName;
    QPushButton* BitBtn1; // Browse
    QGroupBox* FileType;
    QRadioButton* DataType;
    QRadioButton* TextType;
    TBalloonHint* BalloonHint1; // the balloon settings of the program
    QPushButton* BitBtn4; // New
    QPushButton* BitBtn3; // Exit
    QPushButton* OK;

    int FileTypeIndex() const;
    void SetFileTypeIndex(int index);
    // The file type a name is read as: 1 (text import) for a name ending in
    // .txt, whatever its case, else 0 (data file).
    static int FileTypeFor(const QString& fileName);
    // Whether the dialog closed on a file it opened (not on New).
    bool OpenedFile() const { return m_openedFile; }
    // The directory the Browse dialog opens in.
    QString InitialDir;

public slots:
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void OpenChosenFile();
    void OKEnter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCatalogue& m_catalogue;
    QButtonGroup* m_types;
    bool m_openedFile = false;
};
