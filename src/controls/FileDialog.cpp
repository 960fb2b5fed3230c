// Runs the file dialogs, or in test mode records the request and returns the primed file name.
#include "FileDialog.h"

#include "MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Drives file dialogs through a loop in Run around Ask, which shows one dialog or, in test mode,
// takes the next primed name and type from two queues. An open returns whatever Ask gives. A save
// completes the extension, checks the name against the type and asks before replacing a file; a
// refusal at either check goes round to Ask again. The queues, last request and count are shared
// by all callers, and setTestMode clears them, so names are primed after it.
bool g_testMode = false;
std::deque<QString> g_names;
std::deque<QString> g_filters;
FileDialog::Request g_last;
int g_count = 0;

// The patterns of a filter: "CSV (*.csv *.CSV)" gives "*.csv" and "*.CSV".
QStringList FilterPatterns(const QString& filter)
{
    // The last parentheses hold the patterns, so a type named "Text (old) (*.txt)" still gives
    // "*.txt".
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A type without readable patterns restricts nothing. This test also keeps WithFilterExtension
// from taking the first of an empty list.
bool TakesEveryFile(const QStringList& patterns)
{
    return patterns.isEmpty() || patterns.contains(QStringLiteral("*")) || patterns.contains(QStringLiteral("*.*"));
}

// One run of the dialog: the chosen name and type, or an empty name.
QString Ask(QWidget* parent, const FileDialog::Request& request, const QString& fileName, QString& filter)
{
    // Counts dialogs, not calls of Run: a refused name that brings the dialog back adds one more.
    ++g_count;
    if (g_testMode) {
        filter = request.selectedFilter;
        // An exhausted queue acts as a cancel, which also ends Run's loop after a primed name was
        // refused.
        if (g_names.empty())
            return {};
        const QString name = g_names.front();
        g_names.pop_front();
        if (!g_filters.empty()) {
            filter = g_filters.front();
            g_filters.pop_front();
        }
        return name;
    }
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A save dialog's button reads "Save"; replacing is asked below, for
    // every file but the list's own.
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(request.filters);
    if (!filter.isEmpty())
        dialog.selectNameFilter(filter);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A busy cursor set by the caller would cover the dialog too. The arrow is pushed on top of
    // it, and the matching restore brings the caller's cursor back.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (busy)
        QApplication::restoreOverrideCursor();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    filter = dialog.selectedNameFilter();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool SameFile(const QString& a, const QString& b)
{
    // An empty ownFile exempts no file from the question about replacing.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a);
    const QFileInfo y(b);
    if (x.absoluteFilePath() == y.absoluteFilePath())
        return true;
    // Canonical paths resolve symbolic links, so one file reached by two routes matches. They are
    // empty for a missing file, hence the check: two missing files would otherwise count as the
    // same.
    const QString cx = x.canonicalFilePath();
    return !cx.isEmpty() && cx == y.canonicalFilePath();
}

} // namespace

QString FileDialog::WithFilterExtension(const QString& name, const QString& filter)
{
    const QStringList patterns = FilterPatterns(filter);
    // Any dot in the file name counts as an extension, so "list.v2" stays as it is and
    // MatchesFilter judges it.
    if (TakesEveryFile(patterns) || QFileInfo(name).fileName().contains(QLatin1Char('.')))
        return name;
    const QString& first = patterns.constFirst();
    if (!first.startsWith(QStringLiteral("*.")) || first.size() < 3)
        return name;
    // Drops the star and lowers the case: "list" under "*.CSV" becomes "list.csv".
    return name + first.mid(1).toLower();
}

bool FileDialog::MatchesFilter(const QString& name, const QString& filter)
{
    const QStringList patterns = FilterPatterns(filter);
    if (TakesEveryFile(patterns))
        return true;
    const QString file = QFileInfo(name).fileName();
    for (const QString& pattern : patterns) {
        // The converted expression is anchored at both ends, so "*.csv" does not take
        // "list.csv.txt".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(file).hasMatch())
            return true;
    }
    return false;
}

QString FileDialog::Run(QWidget* parent, const Request& request)
{
    g_last = request;
    QString fileName = request.fileName;
    QString filter = request.selectedFilter;
    for (;;) {
        QString chosen = Ask(parent, request, fileName, filter);
        if (chosen.isEmpty() || !request.saving)
            return chosen;
        chosen = WithFilterExtension(chosen, filter);
        // Kept so that after a refusal the dialog opens on the completed name; Ask has already
        // updated the type in the same way.
        fileName = chosen;
        if (!MatchesFilter(chosen, filter)) {
            // The format follows the name: a name of another type would write another format.
            MessageBox::Error(parent,
                              QStringLiteral("\"%1\" is not a name of the type chosen, %2.\nGive the "
                                             "name that type's extension, or choose the type of the name.")
                                  .arg(QFileInfo(chosen).fileName(), filter));
            continue;
        }
        const QFileInfo target(chosen);
        if (!request.appending && target.exists() && !SameFile(chosen, request.ownFile)) {
            const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                         .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
            if (MessageBox::Ask(parent, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
                != QMessageBox::Yes)
                continue;
        }
        return chosen;
    }
}

void FileDialog::setTestMode(bool on)
{
    g_testMode = on;
    g_names.clear();
    g_filters.clear();
    g_count = 0;
    g_last = {};
}

void FileDialog::setNextFileName(const QString& name)
{
    g_names.push_back(name);
}

void FileDialog::setNextFilter(const QString& filter)
{
    g_filters.push_back(filter);
}

const FileDialog::Request& FileDialog::lastRequest()
{
    return g_last;
}

int FileDialog::requestCount()
{
    return g_count;
}
