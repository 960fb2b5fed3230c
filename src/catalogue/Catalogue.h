// TCatalogue, the open list: the item table and its companions (current item and line, file, changed flag, history,
// searches).
#pragma once

#include "ItemTable.h"
#include "ListHistory.h"
#include "search/Filters.h"

#include <QObject>
#include <QString>

// The list the user works on: the item table with its shown flags, the
// editor's place in it, the file it came from, whether it changed since it
// was loaded or saved, its history (undo and redo) and the searches' state.
// The program makes one where it starts and hands it to the main window,
// which hands it to its dialogs; the tool and the tests make their own.
class TCatalogue : public QObject
{
    Q_OBJECT
public:
    explicit TCatalogue(QObject* parent = nullptr);
    ~TCatalogue() override;
    TCatalogue(const TCatalogue&) = delete;
    TCatalogue& operator=(const TCatalogue&) = delete;

    // The items, in the order they were read or added.
    TItemTable Items;
    // Index in Items of the item that the editor shows.
    int CurrentItem = 0;
    // The list line last mapped to a record, and whether the editor holds a record completely.
    int SelectedLine = 0;
    bool EditorReady = false;
    // The list's item file: what a save proposes.
    QString CurrentFileName;

    int ItemCount() const { return Items.Count(); }
    // Releases every item.
    void FreeAllItems() { Items.Clear(); }

    // Every change to the list, as steps that can be undone and redone; it
    // also keeps the file the list came from and how that file was on disk.
    TListHistory& History() { return m_history; }
    const TListHistory& History() const { return m_history; }

    // Whether the table changed since it was loaded or last saved: one answer
    // for every window and command that loads, saves or edits the table. The
    // history says most of it (undoing back to the saved list clears it); an
    // edit typed and not yet stored counts too, and so does a list that came
    // changed (restored after a crash).
    bool TableChanged() const;
    // True: changed whatever the history says, until the next false. False:
    // the list is what its file holds (the history's clean state).
    void SetTableChanged(bool changed);
    // The editor holds an edit that is not yet a step of the history.
    void SetEditPending(bool pending);
    // Emits ChangedChanged with what TableChanged says now: after an undo or
    // redo, which change it without a call of SetTableChanged.
    void NotifyTableChanged();

    // The search dialog's state. SearchText is the text of the last search
    // dialog that ended with OK and a non-empty text, folded as the searches
    // compare it (SearchFoldStr: capitals, accents left out), empty at first;
    // SearchAccepted whether the last use of the dialog ended so, and
    // SearchWholeWords whether that search takes whole words only.
    AnsiString SearchText;
    bool SearchAccepted = false;
    bool SearchWholeWords = false;
    // Which value the range search filters on: true for XP, false for GP.
    // Set each time the range dialog opens.
    bool RangeIsXP = false;
    // The list's filters, kept beside the table's shown flags.
    TListFilter ListFilter;

    // Filters that narrow each other. Unticked, every search, range or kind
    // filter starts from the whole table and replaces what was listed;
    // ticked ("Only among the listed items" in the search and range dialogs),
    // each one keeps only those of the listed items it finds. Kept in the
    // user's settings from one run to the next: read there the first time it
    // is asked for, written there when it changes.
    bool FilterAmongListed();
    void SetFilterAmongListed(bool among);
    // Back to unticked, without touching the settings, and no filter listed (tests).
    void ResetFilterAmongListed();

signals:
    // After every SetTableChanged, SetEditPending and NotifyTableChanged,
    // with what TableChanged says then, so that a window can show it.
    void ChangedChanged(bool changed);

private:
    TListHistory m_history {Items};
    bool m_tableChanged = false;
    bool m_editPending = false;
    bool m_amongLoaded = false;
    bool m_among = false;
};

// The directory of the program's side files, with a trailing separator: the
// directory of the program's real file (links resolved).
QString ProgramDir();
// ProgramDir without its trailing separator: the folder file dialogs open in.
QString ProgramFolder();
// Overrides ProgramDir (tests, tools); an empty text restores the default.
void SetProgramDir(const QString& dir);
