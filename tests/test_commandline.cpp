// Tests of the program's command line, read before any window system is reached.
#include "app/CommandLine.h"

#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Checks what the parser makes of an argument list: an exit code when the program should stop, the
// text to print, an error, and the file to open. Each row of the data table goes through one
// comparison of all four results, so a row also proves what must stay empty. The last test leaves
// the parser alone and runs the built program as a child process, because only a real process can
// be ended by a signal.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void helpNamesEveryOption();
    void outputWithoutReaderIsNoSignal();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args"); // after the program's name
    QTest::addColumn<int>("exitCode"); // -1: the program goes on
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error"); // a part of the message
    QTest::addColumn<QString>("file");

    const QString none;
    QTest::newRow("nothing") << QStringList {} << -1 << none << none << none;
    QTest::newRow("a file") << QStringList {QStringLiteral("items.dat")} << -1 << none << none
                            << QStringLiteral("items.dat");
    QTest::newRow("a file with blanks") << QStringList {QStringLiteral("/home/gm/my items.txt")} << -1 << none << none
                                        << QStringLiteral("/home/gm/my items.txt");
    // After -- a word is a file name even when it starts with dashes.
    QTest::newRow("a file after --") << QStringList {QStringLiteral("--"), QStringLiteral("--odd.dat")} << -1 << none
                                     << none << QStringLiteral("--odd.dat");
    QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << 0 << QStringLiteral("Hoardex 1.10\n")
                               << none << none;
    QTest::newRow("-v") << QStringList {QStringLiteral("-v")} << 0 << QStringLiteral("Hoardex 1.10\n") << none << none;
    // The version wins over a file named before it, and the file name comes back empty.
    QTest::newRow("--version with a file") << QStringList {QStringLiteral("items.dat"), QStringLiteral("--version")}
                                           << 0 << QStringLiteral("Hoardex 1.10\n") << none << none;
    QTest::newRow("unknown long option") << QStringList {QStringLiteral("--frobnicate")} << 2 << none
                                         << QStringLiteral("Unknown option 'frobnicate'") << none;
    QTest::newRow("unknown short option") << QStringList {QStringLiteral("-x"), QStringLiteral("items.dat")} << 2
                                          << none << QStringLiteral("Unknown option 'x'") << none;
    QTest::newRow("two files") << QStringList {QStringLiteral("a.dat"), QStringLiteral("b.dat")} << 2 << none
                               << QStringLiteral("one file at a time") << none;
    // Qt's own options reach the application object, which takes them off.
    QTest::newRow("-platform and a file")
        << QStringList {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("items.dat")} << -1
        << none << none << QStringLiteral("items.dat");
    // The word after -style is its value and must not be taken for a file, while -reverse takes
    // none.
    QTest::newRow("-style and -reverse") << QStringList {QStringLiteral("-style"), QStringLiteral("fusion"),
                                                         QStringLiteral("-reverse")}
                                         << -1 << none << none << none;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFETCH(QString, file);

    // The list starts with the program's name, as argv does, so the row's arguments begin at index
    // 1.
    const TCommandLine line = ParseCommandLine(QStringList {QStringLiteral("hoardex")} + args);
    // An exit code that is not set becomes -1, the table's mark for going on.
    QCOMPARE(line.ExitCode.value_or(-1), exitCode);
    QCOMPARE(line.Output, output);
    // Every string contains the empty one, so a row without an error needs the exact comparison;
    // contains() would let any message pass.
    if (error.isEmpty())
        QCOMPARE(line.Error, QString());
    else
        QVERIFY2(line.Error.contains(error), qPrintable(line.Error));
    QCOMPARE(line.FileName, file);
}

void TestCommandLine::helpNamesEveryOption()
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const TCommandLine line = ParseCommandLine({QStringLiteral("hoardex"), option});
        QCOMPARE(line.ExitCode.value_or(-1), 0);
        QVERIFY(line.Error.isEmpty());
        for (const QString& word : {QStringLiteral("Usage: hoardex"), QStringLiteral("--help"),
                                    QStringLiteral("--version"), QStringLiteral("file")})
            QVERIFY2(line.Output.contains(word), qPrintable(line.Output));
        // Qt's window-system options are taken but not offered.
        QVERIFY2(!line.Output.contains(QStringLiteral("platform")), qPrintable(line.Output));
    }
}

// No application object: the command line is read before one exists.
QTEST_APPLESS_MAIN(TestCommandLine)
// The program ignores the signal of a pipe whose reader is gone, from its
// start: its help written into such a pipe ends it normally, not by SIGPIPE.
void TestCommandLine::outputWithoutReaderIsNoSignal()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    ::close(fds[0]); // nobody reads
    // Empties the stdio buffers before the fork, so that the child starts without a copy of text
    // still waiting to be written.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    // The child sets SIGPIPE back to its default, since an ignored signal stays ignored across
    // exec and would hide a program that does not ignore it itself. Exit code 127 is reached only
    // when exec fails, and the check for 0 below then reports it.
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(HOARDEX_PROGRAM, HOARDEX_PROGRAM, "--help", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // An exit code can be read only from a child that ended by itself, so the signal is ruled out
    // first.
    QVERIFY2(!WIFSIGNALED(status), "ended by a signal");
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

#include "test_commandline.moc"
