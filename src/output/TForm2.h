// TForm2, the print/save dialog: the whole table, the current item or the listed items, printed or saved as text.
#pragma once

#include "files/ItemExport.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCatalogue;
class TLinesSpinEdit;

// The print and save dialog: prints items or saves them as text, the whole
// table, the current item or the listed items. Made once by its owner,
// hidden between uses; the blank lines and the append box keep their values.
// It puts out the items of the catalogue it is handed; its progress goes
// through the core's progress seam.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    // The lines of the owner's item list, top to bottom: what Minimized puts out.
    using ListedLines = std::function<QStringList()>;

    explicit TForm2(TCatalogue& catalogue, QWidget* parent = nullptr, ListedLines listedLines = {});

    QLabel* Pannel;
    QPushButton* BFull;
    QPushButton* BCurrent;
    QPushButton* Minimized;
    QCheckBox* ToAppend;
    QLabel* LEXLines;
    TLinesSpinEdit* ExtraLines;
    QLabel* LF;
    QLineEdit* ItemIndex;
    QPushButton* LB;
    QPushButton* BitBtn1;

    // True in printing mode, false in saving mode.
    bool PrintMode = true;

    // The list's own file, whose folder the output is proposed in; none for a new list.
    void SetListFileSource(std::function<QString()> listFile) { m_listFile = std::move(listFile); }
    // The folder output is proposed in: the list's, or the user's documents folder for a new list.
    QString OutputFolder() const;
    // The proposed output file: "Hoardex.Ind" in that folder.
    QString DefaultTextFileName() const;

    // Set the dialog up in one mode and run it modally.
    void OpenForPrinting();
    void OpenForSaving();
    // Printing mode for the listed items alone: Minimized has the focus, Full
    // and Current are unavailable for this opening.
    void OpenForListedItems();
    // Set the dialog up in one mode without running it.
    void SetPrintingMode();
    void SetSavingMode();
    void TogglePrintSave();

    // The items the sender (tag 0 BFull, 1 BCurrent, 2 Minimized) outputs, as
    // indices into the table.
    std::vector<int> SelectedItems(int tag) const;

public slots:
    void PannelClick();
    void BFullClick(QObject* sender);
    void BitBtn1Click();
    void LBClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetWholeChoice(bool available);
    void PrintItems(const std::vector<int>& items, bool showProgress, QWidget* owner);
    void SaveItems(const std::vector<int>& items, bool showProgress, QWidget* owner);
    // Any format but the printed layout, by the output name's extension.
    void SaveItemsAs(TExportFormat format, const std::vector<int>& items, bool showProgress, QWidget* owner);
    void UpdateAppendBox();

    TCatalogue& m_catalogue;
    ListedLines m_listedLines;
    std::function<QString()> m_listFile;
    // The file last chosen with Browse; the chooser proposes it next time.
    QString m_chosenFile;
};
