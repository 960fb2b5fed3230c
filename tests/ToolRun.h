// One hoardex-tool command run in the test process, with its output and errors caught.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <string>
#include <vector>

// One hoardex-tool command run in this process, with its standard output and
// standard error caught in memory.
struct ToolRun
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun RunTool(const QStringList& args);
// The arguments as the system hands them over, byte for byte.
ToolRun RunToolBytes(const std::vector<std::string>& args);
