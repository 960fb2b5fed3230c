// The process-wide item table and its companions: current item and line, file name, changed flag.
#pragma once

#include "ItemTable.h"

#include <QString>

// The program's process-wide state: the item table and its companions.
extern TItemTable Items;
// Index in Items of the item that the editor shows.
extern int CurrentItem;
// The list line last mapped to a record, and whether the editor holds a record completely.
extern int SelectedLine;
extern bool EditorReady;
// The current item file.
extern QString CurrentFileName;
// Whether the table changed since it was loaded or last saved: one answer for
// every window and command that loads, saves or edits the table. The list's
// history says most of it (undoing back to the saved list clears it); an edit
// typed and not yet stored counts too, and so does a list that came changed
// (restored after a crash).
bool TableChanged();
// True: changed whatever the history says, until the next false. False: the
// list is what its file holds (the history's clean state).
void SetTableChanged(bool changed);
// The editor holds an edit that is not yet a step of the history.
void SetEditPending(bool pending);
// Called after every SetTableChanged with the flag, so that a window can show
// it; nullptr for none.
void SetTableChangedObserver(void (*observer)(bool changed));
// Tells the observer what TableChanged says now: after an undo or redo, which
// change it without a call of SetTableChanged.
void NotifyTableChanged();

inline int ItemCount()
{
    return Items.Count();
}

// The directory of the program's side files, with a trailing separator: the
// directory of the program's real file (links resolved).
QString ProgramDir();
// ProgramDir without its trailing separator: the folder file dialogs open in.
QString ProgramFolder();
// Overrides ProgramDir (tests, tools); an empty text restores the default.
void SetProgramDir(const QString& dir);

// Releases every item.
void FreeAllItems();
