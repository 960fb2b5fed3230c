// Helpers shared by the window tests: the test kind icons and ModalDriver for dialogs run with exec().
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// Helpers shared by the window tests.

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
