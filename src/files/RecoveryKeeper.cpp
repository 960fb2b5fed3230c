// When the recovery copy is written and removed: the delay after a change, the longest wait, the copy's flush.
#include "RecoveryKeeper.h"

#include "catalogue/Notify.h"

#include <utility>

// Turns changes to a list into delayed writes of its recovery copy. Touch starts a single-shot
// timer; DelayOver then takes the snapshot or, while a copy is being written, sets m_waiting so
// that CopyWritten takes it. Discard cancels both, and Flush cuts the delay short.
TRecoveryKeeper::TRecoveryKeeper(QString folder)
    : m_copy(std::move(folder))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { DelayOver(); });
    m_copy.SetResultHook([this](const TIoError& error) {
        QMetaObject::invokeMethod(
            &m_reports, [this, error] { CopyWritten(error); }, Qt::QueuedConnection);
    });
}

void TRecoveryKeeper::CopyWritten(const TIoError& error)
{
    // Cleared before the result is looked at: after a failure the snapshot is left to the timer,
    // not written at once.
    const bool waiting = std::exchange(m_waiting, false);
    if (!error) {
        m_warned = false;
        if (waiting && m_enabled && m_unsaved)
            WriteNow();
        return;
    }
    if (!m_warned) {
        m_warned = true;
        Notify().ErrorBox(UnprotectedWorkMessage(m_copy.Folder(), error));
    }
    // By default 2000 * 15 = 30000 ms; a timer already running is not put off.
    if (m_enabled && m_unsaved && !m_timer.isActive())
        m_timer.start(m_delayMs * RetryDelays);
}

void TRecoveryKeeper::SetEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        Discard();
}

void TRecoveryKeeper::Touch()
{
    if (!m_enabled)
        return;
    m_unsaved = true;
    // By default, a change 8000 ms after the first still restarts the timer, to end at 10000; one
    // at 8001 leaves it running.
    if (!m_timer.isActive()) {
        m_firstUnwritten.start();
    } else if (m_firstUnwritten.elapsed() + m_delayMs > qint64(m_delayMs) * LongestWaitDelays) {
        return; // it has waited long enough: the write comes as planned
    }
    m_timer.start(m_delayMs);
}

void TRecoveryKeeper::Discard()
{
    m_unsaved = false;
    m_waiting = false;
    m_timer.stop();
    m_copy.Remove();
}

TIoError TRecoveryKeeper::Flush()
{
    if (m_timer.isActive() || m_waiting) {
        m_timer.stop();
        // Left set, it would make CopyWritten write once more after this write.
        m_waiting = false;
        WriteNow();
    }
    return m_copy.Wait();
}

void TRecoveryKeeper::DelayOver()
{
    if (m_copy.Busy()) {
        m_waiting = true; // taken when the copy being written is done
        return;
    }
    WriteNow();
}

void TRecoveryKeeper::WriteNow()
{
    if (!m_enabled || !m_source.Snapshot)
        return;
    m_copy.Write(m_source.Snapshot(),
                 {m_source.Origin ? m_source.Origin() : QString(), QDateTime::currentDateTimeUtc(),
                  m_source.OriginPrint ? m_source.OriginPrint() : TFileFingerprint {}});
}
