// Start-up's offer of recovery copies: restore one into the table, delete or keep the others, report damaged ones.
#include "CrashRecovery.h"

#include "ProgramWindows.h"
#include "TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/KindIcons.h"
#include "catalogue/ProgramTitle.h"
#include "controls/MessageBox.h"
#include "files/OpenFile.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"

#include <vector>

bool RestoreAfterCrash(TProgramWindows& windows, QString* error)
{
    std::vector<TOrphanCopy> orphans = ClaimOrphanCopies();
    bool restored = false;
    for (TOrphanCopy& orphan : orphans) {
        if (restored) {
            orphan.Keep(); // one list at a time: the next start offers the others
            continue;
        }
        bool asked = false;
        bool iconsFailed = false;
        TOpenQuestions questions;
        // A sound copy is offered; restored, the main window is made to show it.
        questions.BeforeTake = [&](const TOpenResult& read) {
            asked = true;
            const QMessageBox::StandardButton restore
                = MessageBox::Ask(nullptr, ProgramCaption(), RestoreQuestion(read.Recovered),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (restore != QMessageBox::Yes) {
                if (MessageBox::Ask(nullptr, ProgramCaption(), KeepCopyQuestion(), QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
                    == QMessageBox::Yes)
                    orphan.Delete();
                else
                    orphan.Keep();
                return false;
            }
            if (auto iconError = LoadKindIcons()) {
                *error = *iconError;
                iconsFailed = true;
                return false;
            }
            windows.CreateMainWindow();
            return true;
        };
        const TOpenResult read = OpenIntoList(windows.Catalogue(), orphan.Path(), TImportFormat::RecoveryCopy,
                                              TOpenMode::Restore, questions);
        if (iconsFailed)
            return false;
        if (!read.Taken()) {
            if (!asked)
                orphan.Keep(); // damaged: reported, and kept as it is
            continue;
        }
        TIList& window = *windows.MainWindow();
        window.SetListFile(read.Recovered.Origin);
        window.Recovery().Adopt(orphan);
        window.ListChanged();
        restored = true;
    }
    return restored;
}
