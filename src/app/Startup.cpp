#include "Startup.h"

#include "controls/MessageBox.h"
#include "TIList.h"
#include "controls/Balloon.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "files/SafeFile.h"
#include "files/TLoad.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
// The readme's text, kept for the About box, which is made when first needed.
QString g_readmeText;
}

void CreateHiddenWindows()
{
    if (!IList)
        return; // they belong to the main window
    if (!SearchWhat)
        SearchWhat = new TSearchWhat(IList);
    if (!XGF)
        XGF = new TXGF(IList);
    if (!Form2)
        Form2 = new TForm2(IList);
    if (!FAbout) {
        FAbout = new TFAbout(IList);
        FAbout->ReadmeText->setPlainText(g_readmeText);
    }
}

void CreateWindows()
{
    CreateMainWindow();
    CreateHiddenWindows();
}

void DestroyWindows()
{
    delete IList; // owns the other four
    IList = nullptr;
    SearchWhat = nullptr;
    XGF = nullptr;
    Form2 = nullptr;
    FAbout = nullptr;
}

QString ReadmeFileName()
{
    return ProgramDir() + QStringLiteral("Hoardex.doc");
}

std::optional<QString> ReadReadme(const QString& fileName)
{
    TFileBytes bytes;
    if (TIoError error = ReadWholeFile(fileName, bytes))
        return QStringLiteral("Cannot read the help file %1: %2.")
            .arg(QDir::toNativeSeparators(fileName), error.Message());
    // One memo line per file line (CR LF, CR or LF ends it), each cut to 255 characters.
    QStringList lines;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::size_t len = std::min<std::size_t>(end - start, MaxLineLen);
        lines.push_back(AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(bytes.data() + start), len)));
        if (end < n && bytes[end] == '\r')
            ++end;
        if (end < n && bytes[end] == '\n')
            ++end;
        start = end;
    }
    g_readmeText = lines.join(QLatin1Char('\n'));
    if (FAbout)
        FAbout->ReadmeText->setPlainText(g_readmeText);
    return std::nullopt;
}

int RunHoardex(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Balloons are the program's hint windows before any window exists.
    InstallBalloonHints();
    QApplication::setApplicationName(QStringLiteral("Hoardex"));
    QApplication::setQuitOnLastWindowClosed(false);
    return RunStartup();
}

int RunStartup()
{
    // Only what the load dialog needs comes before it: the readme is read
    // (a missing one ends the program before any window), the main window is
    // made while the dialog waits for the user, and the four dialogs of the
    // main window when a command first needs them.
    if (auto error = ReadReadme(ReadmeFileName())) {
        MessageBox::Error(nullptr, *error);
        DestroyWindows();
        return 1;
    }
    SetFirstShow(true);

    const TLoadOutcome load = ShowLoadDialog();
    if (!load.error.isEmpty()) {
        MessageBox::ApplicationError(load.error);
        DestroyWindows();
        return 1;
    }
    if (load.outcome != TLoad::Opened) {
        DestroyWindows();
        return 0;
    }
    const int code = QApplication::exec();
    DestroyWindows();
    return code;
}
