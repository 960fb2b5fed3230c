// Helpers shared by the window tests: their set-up, an item builder, the messages shown, the test kind icons, and
// ModalDriver for dialogs run with exec().
#pragma once

#include "app/ProgramWindows.h"
#include "catalogue/ItemRec.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TIList;

// The case's windows, over the case's catalogue (Catalogue()): made afresh
// when the catalogue is. A main window left over the old catalogue ends the
// test program, as no window may outlive its list.
TProgramWindows& Windows();
// Its main window; null until it is made.
TIList* MainWindow();

// An item record from plain words and numbers; the name, source and lines are
// converted to Windows-1252 as the editor does.
struct TestItem
{
    QString name;
    int kind = 6;
    int xp = 0;
    int gp = 0;
    QString source = {};
    QStringList desc = {};
    bool shown = true;
};
TItemRec MakeItem(const TestItem& item);
// The same from Windows-1252 bytes as a file holds them, taken as they are.
TItemRec MakeItem(const AnsiString& name, int kind, int xp, int gp, const AnsiString& source = {},
                  const std::vector<AnsiString>& desc = {});

// Puts the program's state back as it is at start, so that no case depends on
// the order the cases run in: a fresh catalogue (NewCatalogue: the list, its
// file and the searches), no last file, an empty recovery folder, the main
// window's first showing not pending, printing to the printer, and message
// boxes and file dialogs in test mode with nothing shown or primed. The one
// place where the window tests reset state.
void ResetTestState();

// The set-up the window tests share. A test class derives from it and calls
// InitWindowTests from its initTestCase, InitCase from its init and
// CleanupCase from its cleanup.
class WindowTestCase : public QObject
{
protected:
    enum class Icons {
        Loaded, // the program's folder holds the kind icons, and they are loaded
        Written, // the icons are in the program's folder, not yet loaded
        None, // no program's folder is set
    };
    // The program's hooks and name as where it starts; a home, a documents
    // folder and XDG folders of the test's own (never the user's); the
    // program's folder with the kind icons.
    void InitWindowTests(Icons icons = Icons::Loaded);
    // The state as at start and a fresh work folder.
    void InitCase();
    // The windows go, the state as at start, the work folder goes.
    void CleanupCase();

    std::unique_ptr<QTemporaryDir> m_home; // HOME, with Documents and the XDG folders
    std::unique_ptr<QTemporaryDir> m_programDir; // the program's folder
    std::unique_ptr<QTemporaryDir> m_work; // a folder of the case's own
};

// Shows the main window and waits until it is active.
void ShowMainWindow();

// The texts of the message boxes shown since the state was reset.
QStringList ShownTexts();
// The lines of the item list as it shows them.
QStringList ListLines();
// A click on a line of the item list, scrolled into view first.
void ClickLine(int line);
// The popup menu that is open, if any.
QMenu* OpenMenu();
// What a choice in the "Show only" drop-down list gives: the entry, then the signal.
void ChooseShowOnly(int entry);

// The colour of the small icon that WriteKindIcons writes for a kind.
QColor TestKindColour(int kind);
// Seventeen small icons, each of its own colour, under the kinds' file names.
void WriteKindIcons(const QString& dir);

// Runs `action` on the next modal window once it shows. A dialog the action
// leaves open is rejected afterwards, so that no test can hang on it; only
// this showing: dialogs are reused, and a later test's showing is left alone.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget*)> action);
    ~ModalDriver() { *m_alive = false; }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
