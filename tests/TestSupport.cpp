// The window tests' set-up and state reset, the item builder, the messages shown, the test kind icons and the modal
// driver.
#include "TestSupport.h"

#include "TestCatalogue.h"
#include "app/ItemListView.h"
#include "app/ProgramWindows.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "catalogue/KindIcons.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "files/LastFile.h"
#include "files/RecoveryCopy.h"
#include "output/PrintJob.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <utility>

// Builds item records, resets the program's state between cases and drives its windows and modal
// dialogs. One windows object is kept and tied to the current catalogue by address: ResetTestState
// replaces the catalogue, and the next call of Windows() drops the stale object and makes a new
// one. A main window must therefore be destroyed before a reset. InitWindowTests comes first, as
// it redirects the home folders that later steps use.
TItemRec MakeItem(const TestItem& item)
{
    std::vector<AnsiString> lines;
    for (const QString& line : item.desc)
        lines.push_back(UnicodeToAnsi(line));
    TItemRec r = MakeItem(UnicodeToAnsi(item.name), item.kind, item.xp, item.gp, UnicodeToAnsi(item.source), lines);
    r.Shown = item.shown;
    return r;
}

// The kind is cast without a range check, so the caller must pass a valid one. The lines are
// packed into a single block, and the item starts out shown.
TItemRec MakeItem(const AnsiString& name, int kind, int xp, int gp, const AnsiString& source,
                  const std::vector<AnsiString>& desc)
{
    TItemRec r;
    r.SetName(name);
    r.Kind = static_cast<TItemKind>(kind);
    r.XPValue = xp;
    r.GPValue = gp;
    r.SetSource(source);
    r.Desc = PackDescription(desc).Block;
    r.Shown = true;
    return r;
}

namespace {
// Never destroyed at the program's end: a main window a test left open must
// not be deleted after the application object.
TProgramWindows*& CaseWindows()
{
    // Returned by reference, so that Windows() can delete the object and store its successor in
    // the same place.
    static TProgramWindows* windows = nullptr;
    return windows;
}
} // namespace

TProgramWindows& Windows()
{
    TProgramWindows*& windows = CaseWindows();
    // Only addresses are compared, since the old catalogue may already be destroyed here.
    // NewCatalogue makes the new one while the old still exists, so the two addresses differ.
    if (windows && &windows->Catalogue() != &Catalogue()) {
        if (windows->MainWindow())
            qFatal("A main window outlived the test case's catalogue");
        delete windows;
        windows = nullptr;
    }
    if (!windows)
        windows = new TProgramWindows(Catalogue());
    return *windows;
}

TIList* MainWindow()
{
    return Windows().MainWindow();
}

void ResetTestState()
{
    // Comes before Windows() below, which then builds its object over the new catalogue.
    NewCatalogue();
    ForgetLastFile(); // each case starts as on a first start
    QDir(RecoveryFolder()).removeRecursively();
    Windows().SetFirstShow(false);
    SetPrinterOutputForTest({});
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
}

void WindowTestCase::InitWindowTests(Icons icons)
{
    // Every folder the program reads or writes outside its work is the test's own.
    m_home = std::make_unique<QTemporaryDir>();
    // A failing QVERIFY leaves only this function; the calling test function runs on unless it
    // checks for the failure itself.
    QVERIFY(m_home->isValid());
    const QDir home(m_home->path());
    QVERIFY(home.mkpath(QStringLiteral("Documents")));
    qputenv("HOME", QFile::encodeName(m_home->path()));
    const std::pair<const char*, QString> xdg[] = {{"XDG_CONFIG_HOME", QStringLiteral("config")},
                                                   {"XDG_STATE_HOME", QStringLiteral("state")},
                                                   {"XDG_DATA_HOME", QStringLiteral("data")},
                                                   {"XDG_CACHE_HOME", QStringLiteral("cache")}};
    for (const auto& [variable, folder] : xdg) {
        QVERIFY(home.mkpath(folder));
        qputenv(variable, QFile::encodeName(home.filePath(folder)));
    }

    InstallProgramHooks(); // as the program does where it starts
    QApplication::setApplicationName(QStringLiteral("Hoardex"));
    // Cases close windows while the test program must go on running.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetTestState();
    if (icons == Icons::None)
        return;
    m_programDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programDir->isValid());
    WriteKindIcons(m_programDir->path());
    SetProgramDir(m_programDir->path());
    // An empty result means that the icons were loaded.
    if (icons == Icons::Loaded)
        QVERIFY(!LoadKindIcons().has_value());
}

void WindowTestCase::InitCase()
{
    ResetTestState();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void WindowTestCase::CleanupCase()
{
    // The order matters: the menu closes first, then the windows go, and only then is the
    // catalogue replaced. With a main window still there, the reset would end in the qFatal of
    // Windows().
    if (QMenu* menu = OpenMenu())
        menu->close();
    Windows().DestroyWindows();
    ResetTestState();
    m_work.reset();
}

void ShowMainWindow()
{
    QVERIFY(MainWindow());
    MainWindow()->show();
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
}

QStringList ShownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown& s : MessageBox::shown())
        texts.push_back(s.text);
    return texts;
}

QStringList ListLines()
{
    QStringList lines;
    for (int i = 0; i < MainWindow()->ItemList->count(); ++i)
        lines.push_back(MainWindow()->ItemList->LineText(i));
    return lines;
}

void ClickLine(int line)
{
    TItemListView* list = MainWindow()->ItemList;
    // A line outside the list fails the test here, before any click is sent.
    QVERIFY(line >= 0 && line < list->count());
    list->ScrollToLine(line);
    // The rectangle is asked for after scrolling, because scrolling moves the line within the
    // viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->LineRect(line).center());
}

QMenu* OpenMenu()
{
    // Another kind of popup, such as a combo box's list, fails the cast and gives null.
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

void ChooseShowOnly(int entry)
{
    MainWindow()->ShowOnly->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // sent by hand.
    emit MainWindow()->ShowOnly->activated(entry);
}

QColor TestKindColour(int kind)
{
    // Hues lie 20 degrees apart: kind 3 gives 60, and kind 16 gives 320, still below 360. Going
    // through rgb() turns the HSV colour into an RGB one, as QColor's comparison also looks at the
    // colour model.
    return QColor(QColor::fromHsv(kind * 20, 255, 200).rgb());
}

void WriteKindIcons(const QString& dir)
{
    for (int k = 0; k < KindCount; ++k) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(TestKindColour(k));
        QImageWriter writer(dir + QLatin1Char('/') + QString::fromLatin1(Kinds[static_cast<std::size_t>(k)].IconFile),
                            "ico");
        QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
    }
}

ModalDriver::ModalDriver(std::function<void(QWidget*)> action)
{
    // An interval of 0 fires on each pass of the event loop, including the one exec() runs, so the
    // driver is made before the blocking call.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action, which may run an event loop of its own and would otherwise be
        // entered again.
        m_timer.stop();
        m_seen = true;
        // Becomes null if the action deletes the dialog.
        QPointer<QWidget> guard(modal);
        action(modal);
        // The lambda holds its own share of the flag, so it can still read it after the driver is
        // gone; the flag is then false and the dialog is left alone.
        QTimer::singleShot(0, [guard, alive = m_alive] {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()); *alive && dialog && dialog->isVisible())
                dialog->reject();
        });
    });
    m_timer.start();
}
