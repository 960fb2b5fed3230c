// Tests that the help text and the manual pages tell of everything the programs take: each key the main window
// binds, each option of the program and of hoardex-tool, and each of the tool's commands.
#include "TestCatalogue.h"
#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/KindIcons.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString SourceFile(const QString& name)
{
    QFile file(QStringLiteral(HOARDEX_SOURCE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A manual page as a reader sees its words: font changes gone, "\-" a dash.
QString ManPageText(const QString& name)
{
    QString text = SourceFile(QStringLiteral("data/man/") + name);
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QStringLiteral("\\&"));
    return text;
}

// A key as the help texts write it.
QString KeyText(const QKeySequence& key)
{
    QString text = key.toString(QKeySequence::PortableText);
    text.replace(QStringLiteral("Del"), QStringLiteral("Delete"));
    text.replace(QStringLiteral("Deleteete"), QStringLiteral("Delete"));
    return text;
}

// The options named in a usage text: "--word" and "-x".
QStringList OptionsIn(const QString& usage)
{
    QSet<QString> found;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*|-[a-z])\\b"));
    for (auto it = option.globalMatch(usage); it.hasNext();)
        found.insert(it.next().captured(1));
    QStringList list(found.begin(), found.end());
    list.sort();
    return list;
}

// Whether `text` holds `word` standing alone (not as part of a longer option or word).
bool HoldsWord(const QString& text, const QString& word)
{
    return text.contains(
        QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(word))));
}

QString ToolUsage()
{
    QProcess tool;
    tool.start(QStringLiteral(HOARDEX_TOOL), {QStringLiteral("--help")});
    if (!tool.waitForFinished(30000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

class TestHelpText : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keysAreTold();
    void programOptionsAreTold();
    void toolCommandsAndOptionsAreTold();
};

void TestHelpText::initTestCase()
{
    InitWindowTests();
    Windows().CreateWindows();
    QVERIFY(!SourceFile(QStringLiteral("data/Hoardex.doc")).isEmpty());
}

void TestHelpText::cleanupTestCase()
{
    CleanupCase();
}

// Every key bound in the main window, as a shortcut or an action's key, is in
// the help text (F1) and in the program's manual page.
void TestHelpText::keysAreTold()
{
    QList<QKeySequence> keys;
    for (const QShortcut* shortcut : MainWindow()->findChildren<QShortcut*>())
        keys += shortcut->keys();
    for (const QAction* action : MainWindow()->findChildren<QAction*>())
        keys += action->shortcuts();
    QVERIFY(keys.size() >= 10);
    const QString help = SourceFile(QStringLiteral("data/Hoardex.doc"));
    const QString man = ManPageText(QStringLiteral("hoardex.1"));
    QStringList missing;
    for (const QKeySequence& key : keys) {
        const QString text = KeyText(key);
        if (!HoldsWord(help, text))
            missing << text + QStringLiteral(" (help text)");
        if (!HoldsWord(man, text))
            missing << text + QStringLiteral(" (hoardex.1)");
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// Every option of the program's --help is in its manual page and the help text.
void TestHelpText::programOptionsAreTold()
{
    const TCommandLine line = ParseCommandLine({QStringLiteral("hoardex"), QStringLiteral("--help")});
    const QStringList options = OptionsIn(line.Output);
    QVERIFY2(options.contains(QStringLiteral("--help")) && options.contains(QStringLiteral("--version")),
             qPrintable(line.Output));
    const QString help = SourceFile(QStringLiteral("data/Hoardex.doc"));
    const QString man = ManPageText(QStringLiteral("hoardex.1"));
    QStringList missing;
    for (const QString& option : options) {
        if (!HoldsWord(man, option))
            missing << option + QStringLiteral(" (hoardex.1)");
        if (option.startsWith(QStringLiteral("--")) && !HoldsWord(help, option))
            missing << option + QStringLiteral(" (help text)");
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// Every command and option of hoardex-tool's usage is in its manual page.
void TestHelpText::toolCommandsAndOptionsAreTold()
{
    const QString usage = ToolUsage();
    QVERIFY2(usage.contains(QStringLiteral("hoardex-tool")), qPrintable(usage));
    QStringList words = OptionsIn(usage);
    static const QRegularExpression command(QStringLiteral("hoardex-tool ([a-z]+)"));
    for (auto it = command.globalMatch(usage); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!words.contains(name))
            words << name;
    }
    QVERIFY(words.contains(QStringLiteral("dump")) && words.contains(QStringLiteral("--format")));
    const QString man = ManPageText(QStringLiteral("hoardex-tool.1"));
    QStringList missing;
    for (const QString& word : words)
        if (!HoldsWord(man, word))
            missing << word;
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not in hoardex-tool.1: ") + missing.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestHelpText)
#include "test_helptext.moc"
