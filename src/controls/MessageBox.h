// MessageBox, the seam every message box of the program goes through, with its test mode.
#pragma once

#include <QMessageBox>
#include <QString>

#include <deque>
#include <vector>

class QWidget;

// Every message box of the program goes through here, so that tests can
// answer them without a modal window ever appearing.
class MessageBox
{
public:
    enum Kind { ErrorKind, ConfirmKind, IoErrorKind, ApplicationErrorKind, QuestionKind, WarningKind };

    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons {};
    };

    // An error box: error icon, title "Error", one OK button.
    static void Error(QWidget* parent, const QString& text);
    // A confirmation box: question icon, title "Confirm", OK and Cancel. True for OK.
    static bool Confirm(QWidget* parent, const QString& text);
    // An input/output error: titled with the application's title, the message followed by a period.
    static void IoError(QWidget* parent, const QString& message);
    // The same about one file: the file's name on a second line, under the message.
    static void FileError(QWidget* parent, const QString& message, const QString& fileName);
    // The same box with a text of its own (the message, its period and more).
    static void IoErrorText(QWidget* parent, const QString& text);
    // A warning that asks nothing: warning icon, titled with the application's title, one OK button.
    static void Warning(QWidget* parent, const QString& text);
    // An unhandled error during start-up.
    static void ApplicationError(const QString& text);
    // A question with the given buttons; returns the button pressed.
    static QMessageBox::StandardButton Ask(QWidget* parent, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

    // An error box (error icon, title "Error") with the given buttons; returns the button pressed.
    static QMessageBox::StandardButton ErrorAsk(QWidget* parent, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);

    // Makes the core's messages appear as these message boxes.
    static void UseForCoreMessages();

    // Test seam: once on, no box is shown. Each box takes the next primed
    // answer, or its default button when none is primed, and is recorded.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static const std::vector<Shown>& shown();
    static void clearShown();

private:
    static QMessageBox::StandardButton Run(QWidget* parent, Kind kind, QMessageBox::Icon icon, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
};
