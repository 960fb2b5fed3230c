// Puts the table, the current item and line, the file name, its flag and the searches' state back as at start.
#include "ProgramState.h"

#include "Catalogue.h"
#include "ListHistory.h"
#include "search/Filters.h"
#include "search/TextSearch.h"

void ResetProgramState()
{
    Items.Clear();
    CurrentItem = 0;
    SelectedLine = 0;
    EditorReady = false;
    CurrentFileName.clear();
    SetTableChanged(false);
    ProgramHistory().Reset({});
    SearchText.clear();
    SearchAccepted = false;
    RangeIsXP = false;
    ResetFilterAmongListed();
}
