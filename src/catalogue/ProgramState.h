// The reset of the program's process-wide state, as it is at start, for tests.
#pragma once

// Puts every piece of the program's process-wide state back as it is when the
// program starts: the item table, the current item and line, the current file
// name and its changed flag, the search text and the range search's value.
// The kind icons, the program's directory and the installed notifier and
// progress sink stay. Tests call it between cases, so that none depends on
// the order the cases run in.
void ResetProgramState();
