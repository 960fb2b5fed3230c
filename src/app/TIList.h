// TIList, the main window: its controls, its four dialogs, and the command handlers written in the files beside it.
#pragma once

#include "catalogue/Description.h"
#include "catalogue/ItemRec.h"
#include "catalogue/ListOrder.h"
#include "catalogue/ValueOrder.h"
#include "controls/ElidedLabel.h" // the status text
#include "controls/Label3D.h" // the captions' class

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
struct TOpenResult;
struct TListChange;
class TCatalogue;
class TFAbout;
class TFileLock;
class TItemListModel;
class TItemShow;
class TItemListView;
class TItemTable;
class TListSnapshot;
class TRecoveryKeeper;
class TForm2;
class THoardDialog;
class TCardsDialog;
class TSearchWhat;
class TSpinEdit;
class TXGF;

// The main window: top bar, item list, item editor and status bar, over the
// catalogue it is handed (which outlives it), which it hands on to its
// dialogs and commands.
class TIList : public QWidget
{
    Q_OBJECT
public:
    explicit TIList(TCatalogue& catalogue, QWidget* parent = nullptr);
    ~TIList() override;

    // The list the window shows and edits.
    TCatalogue& Catalogue() const { return m_catalogue; }

    // Top bar.
    QFrame* IconPanel;
    TLabel3D* Label3D1;
    QComboBox* ShowOnly;
    QPushButton* NSearch;
    QPushButton* DSearch;
    QPushButton* NDSearch;
    QPushButton* XPS;
    QPushButton* GPS;
    QPushButton* AddItem;
    QPushButton* DeleteItem;
    QPushButton* BHelp;
    QPushButton* BAbout;
    QPushButton* SaveItems;
    QPushButton* PrnButton;
    QPushButton* LoadDataIcon;
    QPushButton* SaveDataIcon;
    QPushButton* Exit;
    // Left column.
    TLabel3D* LQuick;
    QLineEdit* Quick;
    TItemListView* ItemList;
    // The editor.
    QFrame* InfoPanel;
    QLineEdit* IName;
    QLabel* Image2;
    TLabel3D* LXP;
    TSpinEdit* XP;
    QLabel* Image3;
    TLabel3D* LGP;
    TSpinEdit* GP;
    QFrame* ImagePannel;
    QLabel* ItemIcon;
    QPlainTextEdit* Desc;
    TLabel3D* LPage;
    QLineEdit* Page;
    // Status bar.
    QFrame* StatusPanel;
    QToolButton* Mult;
    TElidedLabel* Status;
    QFrame* ProgPanel;
    QProgressBar* Prog;
    QFrame* NumberPanel;
    QLabel* NumberOf;
    QLabel* Current;
    QLabel* Total;

    // The window's four dialogs: search, value range, print/save and About.
    // Each is made the first time a command needs it and kept, hidden between
    // uses, so that it keeps what the user set in it.
    TSearchWhat* SearchDialog();
    TXGF* RangeDialog();
    TForm2* OutputDialog();
    TFAbout* AboutBox();
    // Makes the four now, in that order, unless they exist.
    void CreateHiddenWindows();
    // The same dialogs as made so far, without making them: null until a
    // command has needed one.
    TSearchWhat* SearchWhat() const;
    TXGF* XGF() const;
    TForm2* Form2() const;
    TFAbout* FAbout() const;
    // The item window opened last (a double-click opens one each time), while it is open.
    TItemShow* ItemShow() const;
    // The readme the About box shows as the program's help.
    void SetReadmeText(const QString& text);

    // The list and the editor.
    void FillItemList();
    int FindItemByListIndex(int line);
    void ShowItem(int index);
    void RefreshItemList(int line);
    // Fills the list again keeping the view where it was, with the record at
    // table index `item` selected at its new line and scrolled into view.
    void RefreshKeepingItem(int item);
    // The record listed beside `removed` (the next line, or the previous one
    // at the end), as a table index once `removed` has been taken away; -1
    // when `removed` is not listed or alone. Read before the list is refilled.
    int NeighbourOfRemoved(int removed) const;
    // Leaves the editor: stores what it holds, and when that changed the
    // record, sorts the list again keeping `keep` (a table index, -1 for the
    // record being edited) selected. Unchanged, the list stays as it is.
    void LeaveEditor(int keep);
    // The paragraphs of the description memo as typed, however it wraps them,
    // and the block they are stored as.
    QStringList MemoParagraphs() const;
    TPackedDescription MemoDescription() const;
    // Commits name, values and source into the current record.
    void CommitFields();
    // Commits the description memo, when the user changed it.
    void CommitDescription();

    // Takes what the editor holds into its record and, when that changed the
    // record, makes it one step of the list's history.
    void StoreEdit();

    // Undo and redo (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y), HistoryCommands.cpp.
    void UndoClick();
    void RedoClick();
    QAction* UndoAction() const { return m_undoAction; }
    QAction* RedoAction() const { return m_redoAction; }
    // Shows what an undo or redo changed: the record concerned selected.
    void ShowChange(const TListChange& change);
    // Keeps the recovery copy and the file's lock in step with the list.
    void ListChanged();
    // The list as the user sees it, the description being typed included.
    TListSnapshot RecoverySnapshot() const;
    TRecoveryKeeper& Recovery() { return *m_recovery; }
    TFileLock& FileLock() { return *m_lock; }
    // Before the items of a data file that does not look like a catalogue
    // join the list: true when the user wants them anyway.
    bool AcceptDataRead(const TOpenResult& read);
    // Opens a chosen file into the list, in the format its name says: added
    // to the list while Mult is down, else replacing it (once unsaved changes
    // may go); tells the user what the read said.
    TOpenResult ReadChosenFile(const QString& path);
    // Tells the user when another running program holds `path` with unsaved changes.
    void NoticeFileInUse(const QString& path);
    // The caption: the list's file (empty for a new list), marked while the
    // table has unsaved changes, then the program's caption.
    void SetListFile(const QString& fileName);
    QString ListFile() const { return windowFilePath(); }

    // The status bar.
    void SetStatus(const QString& text);
    void StepProgress(int pos, int total);
    // How long a command runs before the gauge appears: shorter work shows
    // no gauge, so nothing flickers.
    void SetGaugeDelay(std::chrono::milliseconds delay) { m_gaugeDelay = delay; }
    void ResetStatus();
    void RestorePointer();

    // Search and filters (SearchCommands.cpp).
    // NSearch, DSearch, NDSearch (tags 0, 1, 2): the search dialog, then that search.
    void NSearchClick(QObject* sender);
    // XPS (tag 0) and GPS (tag 1): the range dialog on XP or GP values.
    void XPSClick(QObject* sender);
    // An entry of Show Only chosen: that kind alone, or entry 17 for all items.
    void ShowOnlyChange();
    // A click on the right of the status bar: the full list again.
    void NumberPanelClick();
    // Quick search: the topmost listed name that starts with the typed text.
    void QuickChange();
    // Escape in the quick box empties it and goes back to the first line.
    bool QuickKeyDown(int key);
    // What the list shows, in the status bar: its filters and how many of
    // the table's items it lists; nothing for the whole table.
    QString ListedText() const;
    // Show Only reads the one kind the list shows, or "All Items".
    void ShowListedKind();
    // Connects the controls above; called by CreateControls.
    void ConnectSearchControls();

    // Printing, saving as text, About and help (OutputCommands.cpp).
    // PrnButton (tag 1) opens the print/save dialog for printing, SaveItems
    // (tag 0) for saving; the status bar is reset when it has closed.
    void PrnButtonClick(QObject* sender);
    // BHelp (tag 0) shows the readme, BAbout (tag 1) the About box.
    void BHelpClick(QObject* sender);

    // The item list's context menu (ListMenuCommands.cpp): roll a hoard, the
    // three orders, the item window, output of the listed items, the full list.
    QMenu* ListMenu();
    // Shows the menu for a right click at pos (in the list's viewport), which
    // makes the line there current first, or for the menu key, at the
    // current line.
    void ListMenuRequested(const QPoint& pos, bool byKeyboard);
    // The roll dialog on the listed items; "Show only these" lists the picks.
    void RollHoardClick();
    THoardDialog* HoardDialog();
    // The list's order, kept until another is chosen: by the menu's entries
    // (each its key's first way) or a click on a column's header (again: the
    // other way). The current item stays selected and in view.
    void SetSortKey(TSortKey key, bool reversed = false);
    TSortKey SortKey() const { return m_sortKey; }
    bool SortReversed() const { return m_sortReversed; }
    // A click on the header of the list's column `column`.
    void HeaderClick(int column);
    // The print/save dialog for the listed items alone.
    void PrintListedClick();
    // The cards dialog for the listed items, or for a roll's picks (from the
    // roll dialog, over it); prints what it is accepted with.
    void PrintCardsOfListedClick();
    void PrintCardsOf(const std::vector<int>& items, QWidget* over);
    TCardsDialog* CardsDialog(QWidget* over);
    void ConnectListMenu();

    // The item window (ItemWindowCommands.cpp).
    // A double-click on a list line opens its item in a window of its own.
    void ItemLDblClick();

public slots:
    void ItemLClick();
    void INameChange();
    void INameExit();
    void AddItemClick();
    void DeleteItemClick();
    void ItemIconClick();
    void LoadDataIconClick();
    // The top bar's save button and Ctrl+Shift+S: Save As, which always asks for the file.
    void SaveDataIconClick();
    // Ctrl+S: the list to its own data file at once, or Save As when it has none.
    void SaveClick();
    void ExitClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCatalogue& m_catalogue;

    void CreateControls();
    // Runs the button on the desktop's standard key for `key` and names the key in its hint.
    void AddStandardKey(QPushButton* button, QKeySequence::StandardKey key);
    void FormResize();
    void FocusChanged(QWidget* old, QWidget* now);
    void ClearEditor();
    // Before unsaved changes would be lost: asks whether to save them first
    // (Save, the default, Discard or Cancel); true to go on.
    bool ConfirmDiscard(const QString& question);
    // Save and Save As; true when the list was written.
    bool Save();
    bool SaveAs();
    bool WriteList(const QString& path);
    // Whether Save may write the list's own file without asking: it has one,
    // with a data file's name.
    bool HasOwnDataFile() const;
    // The + toggle's look and hint follow its state.
    void ShowMultState();
    // A command is about to run (a shortcut, a menu, a click that moves no
    // focus): what is being typed in the editor is stored first.
    void BeforeCommand();
    // A name typed into the editor that another item has is refused: the
    // record keeps its old name. True when the name was refused.
    bool RefuseDoubleName();
    // `loading`: the chooser offers the spreadsheet and script files too.
    QString RunDataFileDialog(const QString& title, bool loading);
    // The texts of the list's lines, top to bottom.
    QStringList ListedLines() const;
    // Once the command has run for the gauge delay: shows the gauge and draws
    // what has changed in the window, which the command keeps from the event loop.
    void ShowProgressIfDue();

    QPointer<TSearchWhat> m_searchWhat;
    QPointer<TXGF> m_xgf;
    QPointer<TForm2> m_form2;
    QPointer<TFAbout> m_about;
    QPointer<THoardDialog> m_hoardDialog;
    QPointer<TCardsDialog> m_cardsDialog;
    QPointer<TItemShow> m_itemShow;
    QMenu* m_listMenu = nullptr;
    TSortKey m_sortKey = TSortKey::Name;
    bool m_sortReversed = false;
    // The header and the menu's entries show the order.
    void ShowSortKey();
    TItemListModel* m_listModel = nullptr;
    TListOrderCache m_nameOrder;
    QString m_readmeText;

    // Each listed line's text as Quick compares it: Windows-1252, upper-cased;
    // made at the first keystroke after a refill.
    std::vector<AnsiString> m_quickKeys;
    QElapsedTimer m_work; // since the command's first status text
    std::chrono::milliseconds m_gaugeDelay {100};

    void CreateHistoryActions();
    // An undo or redo key in an editor box with nothing of its own to undo
    // or redo: the list's history has it.
    bool IsUndoKeyForTheList(QObject* watched, const QKeyEvent* key) const;
    // The record the editor shows, as it was when shown or last stored.
    std::optional<TItemRec> m_editBefore;
    int m_editIndex = -1;
    std::unique_ptr<TRecoveryKeeper> m_recovery;
    std::unique_ptr<TFileLock> m_lock;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;

    // The record in the editor changed since the editor showed it.
    bool m_edited = false;
    // The focus went from the editor to the list with a mouse press on its
    // way: the press says which item to keep, and the editor is left then.
    bool m_leaveOnPress = false;
    // The table index of the record on each list line.
    std::vector<int> m_lineItems;
    QWidget* m_listViewport = nullptr; // the list's viewport, whose presses are watched
    bool m_pressTaken = false; // the last press on it was taken by the window
    bool m_filling = false;
    bool m_busy = false;
    bool m_closing = false;
};
