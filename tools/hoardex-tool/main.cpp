// hoardex-tool's entry point.
#include "ToolCommands.h"

#include "files/SafeFile.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunToolCommand(args, stdout, stderr);
}
