// Start-up and shut-down: command line, hooks, readme, recovery offer, load dialog, the main window's run.
#include "Startup.h"

#include "CommandLine.h"
#include "CrashRecovery.h"
#include "MainWindowProgress.h"
#include "ProgramWindows.h"
#include "TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/KindIcons.h"
#include "catalogue/ProgramTitle.h"
#include "controls/Balloon.h"
#include "controls/MessageBox.h"
#include "files/LastFile.h"
#include "files/Readme.h"
#include "files/SafeFile.h"
#include "files/TLoad.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
// The readme's text, for the About box of a main window made later.
QString g_readmeText;
MainWindowProgress g_progress;
} // namespace

void InstallProgramHooks()
{
    MessageBox::UseForCoreMessages();
    SetProgressSink(&g_progress);
}

void RemoveProgramHooks()
{
    SetNotifier(nullptr);
    SetProgressSink(nullptr);
}

void ReportProgressTo(TIList* window)
{
    g_progress.SetWindow(window);
}

const QString& ReadmeText()
{
    return g_readmeText;
}

QString ReadmeFileName()
{
    return ProgramDir() + QStringLiteral("Hoardex.doc");
}

std::optional<QString> ReadReadme(const QString& fileName, TIList* window)
{
    TReadmeRead read = ReadReadmeFile(fileName);
    if (read.Error)
        return read.Error;
    g_readmeText = read.Text;
    if (window)
        window->SetReadmeText(g_readmeText);
    return std::nullopt;
}

namespace {
// Runs a task once, in the first idle moment after a window was first drawn,
// unless the window is gone by then.
class TAfterFirstPaint final : public QObject
{
public:
    TAfterFirstPaint(QWidget* window, std::function<void()> task)
        : QObject(window)
        , m_window(window)
        , m_task(std::move(task))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && m_task) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, m_window, std::exchange(m_task, nullptr));
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_task;
};
} // namespace

TLoadOutcome ShowLoadDialog(TProgramWindows& windows, const QString& startFile)
{
    TCatalogue& catalogue = windows.Catalogue();
    TLoadOutcome result;
    catalogue.FreeAllItems();
    if (auto error = LoadKindIcons()) {
        result.error = *error;
        return result;
    }
    auto* load = new TLoad(catalogue);
    load->setWindowTitle(ProgramCaption());
    load->InitialDir = ProgramFolder();
    // The file named on the command line, else the last one opened or saved,
    // else the sample catalogue.
    const QString proposed = startFile.isEmpty() ? ProposedFile(ProgramDir()) : startFile;
    load->FileName->setText(proposed);
    load->SetFileTypeIndex(TLoad::FileTypeFor(proposed));
    if (!startFile.isEmpty()) {
        // Opened straight away; when it cannot be read, the message has been
        // shown and the dialog comes up with the file proposed.
        load->OpenChosenFile();
        if (load->result() == TLoad::Opened)
            result.outcome = TLoad::Opened;
    }
    if (result.outcome != TLoad::Opened) {
        // The main window is made while the dialog waits for the user.
        new TAfterFirstPaint(load, [&windows] { windows.CreateMainWindow(); });
        result.outcome = load->exec();
    }
    const bool fromFile = load->OpenedFile();
    // The dialog is gone before the main window opens.
    delete load;
    if (result.outcome == TLoad::Opened) {
        windows.OpenMainWindow();
        windows.MainWindow()->SetListFile(fromFile ? catalogue.CurrentFileName : QString());
    }
    return result;
}

int RunHoardex(int argc, char** argv)
{
    IgnoreBrokenPipes();
    // Read before the application object, which needs a display: --help and
    // --version need none.
    const TCommandLine line = ParseCommandLine(ArgumentList(argc, argv));
    if (line.ExitCode) {
        std::fputs(line.Output.toLocal8Bit().constData(), stdout);
        std::fputs(line.Error.toLocal8Bit().constData(), stderr);
        return *line.ExitCode;
    }
    QApplication app(argc, argv);
    // Balloons are the program's hint windows before any window exists.
    InstallBalloonHints();
    QApplication::setApplicationName(QStringLiteral("Hoardex"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallProgramHooks();
    // The list of this run: the load dialog or a restored copy fills it
    // before the main window shows it, and it outlives every window.
    TCatalogue catalogue;
    TProgramWindows windows(catalogue);
    const int code = RunStartup(windows, line.FileName);
    RemoveProgramHooks();
    return code;
}

int RunStartup(TProgramWindows& windows, const QString& startFile)
{
    // Only what the load dialog needs comes before it: the readme is read
    // (a missing one ends the program before any window), the main window is
    // made while the dialog waits for the user, and the four dialogs of the
    // main window when a command first needs them.
    if (auto error = ReadReadme(ReadmeFileName(), windows.MainWindow())) {
        MessageBox::Error(nullptr, *error);
        windows.DestroyWindows();
        return 1;
    }
    windows.SetFirstShow(true);
    // A save in place that was cut off (the program killed half way) gets its
    // file's old bytes back before anything reads it.
    RepairInterruptedWrites();

    QString iconError;
    if (RestoreAfterCrash(windows, &iconError)) {
        windows.OpenMainWindow();
        const int code = QApplication::exec();
        windows.DestroyWindows();
        return code;
    }
    if (!iconError.isEmpty()) {
        MessageBox::ApplicationError(iconError);
        windows.DestroyWindows();
        return 1;
    }

    const TLoadOutcome load = ShowLoadDialog(windows, startFile);
    if (!load.error.isEmpty()) {
        MessageBox::ApplicationError(load.error);
        windows.DestroyWindows();
        return 1;
    }
    if (load.outcome != TLoad::Opened) {
        windows.DestroyWindows();
        return 0;
    }
    const int code = QApplication::exec();
    windows.DestroyWindows();
    return code;
}
