// hoardex-tool's entry point.
#include "ToolCommands.h"

#include "files/SafeFile.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The cards command draws with fonts: its library starts a GUI application
    // of its own, and there may be only one application object.
    if (!args.empty() && args[0] == "cards")
        return RunToolCommand(args, stdout, stderr);
    QCoreApplication app(argc, argv);
    return RunToolCommand(args, stdout, stderr);
}
