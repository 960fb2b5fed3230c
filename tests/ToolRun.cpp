// Running hoardex-tool's commands in the test process, standard output and error caught in memory.
#include "ToolRun.h"

#include "ToolCommands.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Runs a tool command inside the test process, with memory streams in place of its output and
// error files, and returns its code and both texts.
ToolRun RunTool(const QStringList& args)
{
    std::vector<std::string> argv;
    for (const QString& arg : args)
        argv.push_back(QFile::encodeName(arg).toStdString());
    return RunToolBytes(argv);
}

ToolRun RunToolBytes(const std::vector<std::string>& argv)
{
    char* outData = nullptr;
    char* errData = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    std::FILE* out = ::open_memstream(&outData, &outSize);
    std::FILE* err = ::open_memstream(&errData, &errSize);
    ToolRun run;
    run.code = RunToolCommand(argv, out, err);
    // Closing comes before reading: only a flush or close brings the buffer pointers and sizes up
    // to date. The buffers then belong to this function, which frees them after copying.
    std::fclose(out);
    std::fclose(err);
    run.out = QByteArray(outData, qsizetype(outSize));
    run.err = QByteArray(errData, qsizetype(errSize));
    std::free(outData);
    std::free(errData);
    return run;
}
