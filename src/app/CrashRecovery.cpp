// Start-up's offer of recovery copies: restore one into the table, delete or keep the others, report damaged ones.
#include "CrashRecovery.h"

#include "TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/KindIcons.h"
#include "catalogue/ListHistory.h"
#include "catalogue/ProgramTitle.h"
#include "controls/MessageBox.h"
#include "files/RecoveryCopy.h"
#include "files/RecoveryKeeper.h"

#include <vector>

bool RestoreAfterCrash(QString* error)
{
    std::vector<TOrphanCopy> orphans = ClaimOrphanCopies();
    bool restored = false;
    for (TOrphanCopy& orphan : orphans) {
        if (restored) {
            orphan.Keep(); // one list at a time: the next start offers the others
            continue;
        }
        TItemTable table;
        const TRecoveryRead read = ReadRecoveryCopy(orphan.Path(), table);
        if (!read.Ok()) {
            MessageBox::Error(nullptr,
                              DamagedCopyMessage(orphan.Path(), read.Error ? read.Error.Message() : read.Damage));
            orphan.Keep();
            continue;
        }
        const QMessageBox::StandardButton restore
            = MessageBox::Ask(nullptr, ProgramCaption(), RestoreQuestion(read.Info), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes);
        if (restore != QMessageBox::Yes) {
            if (MessageBox::Ask(nullptr, ProgramCaption(), KeepCopyQuestion(), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
                == QMessageBox::Yes)
                orphan.Delete();
            else
                orphan.Keep();
            continue;
        }
        if (auto iconError = LoadKindIcons()) { // empties the table too
            *error = *iconError;
            return false;
        }
        CreateMainWindow();
        Items.Swap(table);
        CurrentFileName = read.Info.Origin;
        // A save over the file asks, as before the crash, when another
        // program has changed it since the list was read from it.
        const TFileFingerprint print
            = read.Info.OriginPrint.Exists ? read.Info.OriginPrint : TFileFingerprint::Of(read.Info.Origin);
        ProgramHistory().Reset({read.Info.Origin, print});
        // Changed until it is saved, whatever undo does.
        SetTableChanged(true);
        IList->SetListFile(read.Info.Origin);
        IList->Recovery().Adopt(orphan);
        IList->ListChanged();
        restored = true;
    }
    return restored;
}
