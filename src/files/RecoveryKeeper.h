// Keeping the recovery copy in step with a list that holds unsaved changes.
#pragma once

#include "RecoveryCopy.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Keeps the recovery copy in step with a list that holds unsaved changes:
// written about two seconds after the last change (a burst of changes makes
// one write; a change that goes on and on is written at least every ten
// seconds), removed when nothing unsaved is left. The copy's bytes are made
// and written on the copy's own thread; here only the snapshot is taken,
// which copies no record: the window pauses for a pass over the table.
// While a copy is still being written, the next snapshot waits for it to be
// done instead of queueing behind it: a queued one would only be replaced
// unwritten, and taking it into fresh memory (the written ones are still
// held) costs the window twice the pause.
// When a copy cannot be written (the state folder cannot be), the user is
// told once, naming the folder and why, and the copy is tried again a while
// later as long as unsaved changes are left.
class TRecoveryKeeper
{
public:
    static constexpr int DelayMs = 2000;
    // A change that goes on and on is written after this many delays.
    static constexpr int LongestWaitDelays = 5;
    // A copy that could not be written is tried again after this many delays.
    static constexpr int RetryDelays = 15;

    struct TSource
    {
        std::function<TListSnapshot()> Snapshot; // the list as the user sees it now
        std::function<QString()> Origin; // the file it came from
        // That file as last read or written; none when not known.
        std::function<TFileFingerprint()> OriginPrint = {};
    };

    explicit TRecoveryKeeper(QString folder = RecoveryFolder());
    TRecoveryKeeper(const TRecoveryKeeper&) = delete;
    TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

    void SetSource(TSource source) { m_source = std::move(source); }
    // Off: no copy is kept (and any copy is removed).
    void SetEnabled(bool on);
    bool Enabled() const { return m_enabled; }
    // Tests wait less.
    void SetDelay(int ms) { m_delayMs = ms; }

    // The list changed and holds unsaved changes.
    void Touch();
    // Nothing unsaved is left (saved, lost on purpose, or the program ends
    // cleanly): the copy goes.
    void Discard();
    // A copy restored at start-up is carried on as this program's own.
    void Adopt(TOrphanCopy& orphan) { m_copy.Adopt(orphan); }
    // Writes a waiting copy at once and waits for it (tests, the end).
    TIoError Flush();

    bool Pending() const { return m_timer.isActive() || m_waiting; }
    TRecoveryCopy& Copy() { return m_copy; }

private:
    // The delay is over: a snapshot is taken and written, or waits for the
    // copy being written.
    void DelayOver();
    void WriteNow();
    void CopyWritten(const TIoError& error);

    // Receives the writing thread's reports; made before the copy and gone
    // after it, so no report outlives it.
    QObject m_reports;
    TRecoveryCopy m_copy;
    TSource m_source;
    QTimer m_timer;
    QElapsedTimer m_firstUnwritten;
    int m_delayMs = DelayMs;
    bool m_enabled = true;
    bool m_unsaved = false; // since the last Touch, nothing saved or let go
    bool m_warned = false; // the failure was told, no copy written since
    bool m_waiting = false; // the delay is over; the snapshot waits for the copy being written
};
