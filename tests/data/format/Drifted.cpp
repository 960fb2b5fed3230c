// A file out of the project's format: the format check must name it.
int  Drifted( int x ){ if (x) return 1; return 0; }
