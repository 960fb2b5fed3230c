// The program's message boxes, the notifier that shows the core's messages in them, and the test mode's answers.
#include "MessageBox.h"

#include "catalogue/Notify.h"
#include "files/IoError.h"

#include <QApplication>
#include <QDir>

namespace {
// Funnels each kind of message box into Run, which shows a modal box or, in test mode, records the
// request and picks an answer. The public methods differ in the kind, icon, title, text and
// buttons they pass on. The notifier at the top routes the core's messages to the same methods,
// once UseForCoreMessages has installed it. The mode, the primed answers and the record are shared
// by the whole program.
bool g_testMode = false;
std::deque<QMessageBox::StandardButton> g_answers;
std::vector<MessageBox::Shown> g_shown;
class MessageBoxNotifier final : public Notifier
{
public:
    // The core knows no windows, so the active one becomes the parent; it is null when no window
    // of the program is active.
    void ErrorBox(const QString& text) override { MessageBox::Error(QApplication::activeWindow(), text); }
    void IoErrorBox(const QString& message) override { MessageBox::IoError(QApplication::activeWindow(), message); }
    void FileErrorBox(const QString& message, const QString& fileName) override
    {
        MessageBox::FileError(QApplication::activeWindow(), message, fileName);
    }
    void FileErrorTextBox(const QString& text, const QString& fileName) override
    {
        MessageBox::Error(QApplication::activeWindow(), text + QLatin1Char('\n') + QDir::toNativeSeparators(fileName));
    }
    void ConfirmNotice(const QString& text) override
    {
        // OK is the sole button, so the result carries nothing and is dropped.
        MessageBox::Ask(QApplication::activeWindow(), QStringLiteral("Confirm"), text, QMessageBox::Ok,
                        QMessageBox::Ok);
    }
};

// Static, because SetNotifier is handed its address and the object has to outlive that call.
MessageBoxNotifier g_notifier;
} // namespace

void MessageBox::UseForCoreMessages()
{
    SetNotifier(&g_notifier);
}

QMessageBox::StandardButton MessageBox::Run(QWidget* parent, Kind kind, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    if (g_testMode) {
        // Recorded before the answer is chosen, so an unprimed box is listed too.
        g_shown.push_back({kind, title, text, buttons});
        if (g_answers.empty())
            return defaultButton;
        // Answers are used in the order they were primed and are not checked against the box's
        // buttons.
        const QMessageBox::StandardButton answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // Texts hold item and file names as the user or a file gave them: never
    // taken for markup (an item named "<h1>Injected</h1>" is shown as typed).
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // A busy pointer must not hide the box's buttons.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Pushed only over an existing override, and popped under the same condition, so the caller's
    // busy cursor comes back afterwards.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return static_cast<QMessageBox::StandardButton>(result);
}

void MessageBox::Error(QWidget* parent, const QString& text)
{
    Run(parent, ErrorKind, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBox::Confirm(QWidget* parent, const QString& text)
{
    // Whatever is not OK counts as a refusal. In test mode an unprimed confirmation is true,
    // because OK is the default button.
    return Run(parent, ConfirmKind, QMessageBox::Question, QStringLiteral("Confirm"), text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

void MessageBox::IoError(QWidget* parent, const QString& message)
{
    // The period is added here, so pass the message without one: "Disk full" is shown as "Disk
    // full.".
    IoErrorText(parent, message + QLatin1Char('.'));
}

void MessageBox::FileError(QWidget* parent, const QString& message, const QString& fileName)
{
    IoErrorText(parent, FileErrorText(message, fileName));
}

void MessageBox::IoErrorText(QWidget* parent, const QString& text)
{
    Run(parent, IoErrorKind, QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

void MessageBox::ApplicationError(const QString& text)
{
    // Has no parent, so it can be shown before any window exists.
    Run(nullptr, ApplicationErrorKind, QMessageBox::Critical, QStringLiteral("Application Error"), text,
        QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::Warning(QWidget* parent, const QString& text)
{
    Run(parent, WarningKind, QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

QMessageBox::StandardButton MessageBox::Ask(QWidget* parent, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    return Run(parent, QuestionKind, QMessageBox::Question, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::ErrorAsk(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // Recorded with the same kind as Error; the recorded buttons tell the two apart.
    return Run(parent, ErrorKind, QMessageBox::Critical, QStringLiteral("Error"), text, buttons, defaultButton);
}

void MessageBox::setTestMode(bool on)
{
    g_testMode = on;
    // Switching either way discards primed answers and the record, so prime after this call.
    g_answers.clear();
    g_shown.clear();
}

bool MessageBox::testMode()
{
    return g_testMode;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    g_answers.push_back(answer);
}

const std::vector<MessageBox::Shown>& MessageBox::shown()
{
    // A reference to the live record: later boxes add to it, which may move its elements, and
    // clearing empties it.
    return g_shown;
}

void MessageBox::clearShown()
{
    // Primed answers stay in the queue.
    g_shown.clear();
}
