// The last file kept in the program's settings file, and the load dialog's proposal.
#include "LastFile.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const QString LastFileKey = QStringLiteral("files/last");

// One settings file for the program, whatever the application object is called.
QSettings* OpenSettings()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Hoardex"),
                         QStringLiteral("Hoardex"));
}

} // namespace

void RememberLastFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const std::unique_ptr<QSettings> settings(OpenSettings());
    settings->setValue(LastFileKey, QFileInfo(fileName).absoluteFilePath());
}

QString LastFile()
{
    const std::unique_ptr<QSettings> settings(OpenSettings());
    const QString name = settings->value(LastFileKey).toString();
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return {};
    return name;
}

void ForgetLastFile()
{
    const std::unique_ptr<QSettings> settings(OpenSettings());
    settings->remove(LastFileKey);
}

QString ProposedFile(const QString& programDir)
{
    const QString last = LastFile();
    return last.isEmpty() ? programDir + QStringLiteral("Hoardex.dat") : last;
}
