// hoardex-tool's commands, callable from tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// hoardex-tool's commands, callable from tests: returns the exit status
// (0 done, 1 a file could not be read or written, 2 a usage error).
int RunToolCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
