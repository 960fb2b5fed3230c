// TProgramWindows, the program's windows over the run's list: the main window, made when first needed.
#pragma once

#include <QPointer>

class TCatalogue;
class TIList;

// The program's windows over one catalogue: the main window, made when first
// needed, which owns its dialogs and item windows. Start-up makes one for the
// run and hands it to the load dialog's step and the recovery offer; a test
// makes its own. While the main window exists, the program's progress sink
// reports to it (to the one made last, where a test has two).
class TProgramWindows
{
public:
    explicit TProgramWindows(TCatalogue& catalogue);
    // The main window goes with it.
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    TCatalogue& Catalogue() const { return m_catalogue; }
    // The main window; null until it is made and after DestroyWindows.
    TIList* MainWindow() const;

    // Makes the main window, hidden, unless it exists; its About box gets the
    // readme text last read.
    TIList& CreateMainWindow();
    // The main window's four dialogs (search, value range, print/save,
    // About), each made unless it exists; nothing without the main window.
    void CreateHiddenWindows();
    // The main window and its four dialogs, created hidden in their order.
    void CreateWindows();
    // Fills the main window from the catalogue's table and shows it on its
    // first opening (making it first if need be).
    void OpenMainWindow();
    // The main window goes, and every window it owns.
    void DestroyWindows();

    // Whether the next OpenMainWindow is the main window's first showing: it
    // is then centred on the screen, shown, raised and given the focus.
    bool FirstShow() const { return m_firstShow; }
    void SetFirstShow(bool value) { m_firstShow = value; }

private:
    TCatalogue& m_catalogue;
    QPointer<TIList> m_main;
    bool m_firstShow = false;
};
