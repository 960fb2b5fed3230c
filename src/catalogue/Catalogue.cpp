// The open list: its changed flag and the filters' setting; the program's folder.
#include "Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {
// Empty means no override; otherwise it ends in a slash, which SetProgramDir sees to, so
// ProgramDir can return it as it stands.
QString g_programDir;

const QString AmongListedKey = QStringLiteral("filters/amongListed");

// The program's one settings file, as the last file is kept in.
std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Hoardex"),
                                       QStringLiteral("Hoardex"));
}
} // namespace

TCatalogue::TCatalogue(QObject* parent)
    : QObject(parent)
{
}

TCatalogue::~TCatalogue() = default;

bool TCatalogue::TableChanged() const
{
    // Any one of the three is enough: undoing back to the saved list still reads as changed while
    // either flag is set.
    return m_tableChanged || m_editPending || m_history.IsChanged();
}

void TCatalogue::SetTableChanged(bool changed)
{
    m_tableChanged = changed;
    // The other two sources must be cleared as well, or TableChanged would go on answering true.
    if (!changed) {
        m_editPending = false;
        m_history.MarkSaved(m_history.File());
    }
    NotifyTableChanged();
}

void TCatalogue::SetEditPending(bool pending)
{
    m_editPending = pending;
    NotifyTableChanged();
}

void TCatalogue::NotifyTableChanged()
{
    emit ChangedChanged(TableChanged());
}

bool TCatalogue::FilterAmongListed()
{
    if (!m_amongLoaded) {
        m_among = OpenSettings()->value(AmongListedKey, false).toBool();
        m_amongLoaded = true;
    }
    return m_among;
}

void TCatalogue::SetFilterAmongListed(bool among)
{
    // Without the loaded test, a first call with false would match the member's initial value and
    // leave a stored true in the settings.
    if (m_amongLoaded && m_among == among)
        return;
    m_among = among;
    m_amongLoaded = true;
    OpenSettings()->setValue(AmongListedKey, among);
}

void TCatalogue::ResetFilterAmongListed()
{
    // Counts as loaded, so that the next FilterAmongListed does not read the stored setting over
    // this false.
    m_amongLoaded = true;
    m_among = false;
    ListFilter.Clear();
}

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    // applicationDirPath reads the real executable, so a link on the PATH
    // still finds the side files.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ProgramFolder()
{
    QString dir = ProgramDir();
    // "/opt/x/" becomes "/opt/x", but the root "/" keeps its only character.
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void SetProgramDir(const QString& dir)
{
    g_programDir = dir;
    // An empty text gets no slash: "/" would count as an override.
    if (!g_programDir.isEmpty() && !g_programDir.endsWith(QLatin1Char('/')))
        g_programDir += QLatin1Char('/');
}
