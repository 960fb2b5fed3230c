#pragma once

// The program's main routine: creates the windows, reads the readme, runs the
// load dialog and then the main window. Returns the process exit code.
int RunHoardex(int argc, char** argv);
