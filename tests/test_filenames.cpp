// Tests of the file commands' names and messages: the proposed and remembered file, error texts, the readme's lines.
#include "files/FileNames.h"
#include "files/LastFile.h"
#include "files/Readme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <initializer_list>
#include <memory>

namespace {
// Checks the functions that propose and remember the list's file, word error messages, choose an
// output folder, probe whether a file can be written and split the readme into lines. A function
// ending in _data fills a table, and Qt Test runs the function of the same name once for each row.
// Two scratch folders made in initTestCase, one for settings and one for files, serve the later
// tests. Tests run in declared order, and files, the remembered name and the working folder carry
// over from one to the next.
QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out.push_back(QString::fromLatin1(line));
    return out;
}
} // namespace

class TestFileNames : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_config;
    // Holds the files the tests create. It is not emptied between rows or tests, so a name used by
    // one test is still there for the next; the folder is deleted together with this object.
    std::unique_ptr<QTemporaryDir> m_files;

private slots:
    void initTestCase()
    {
        // The settings go to a scratch folder, never to the user's own.
        m_config = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        // A failure here makes Qt Test skip the test functions, so none of them runs with a
        // missing scratch folder.
        QVERIFY(m_config->isValid() && m_files->isValid());
        // Has to happen before the first call that touches the settings, because proposedFile
        // expects Hoardex/Hoardex.conf to appear beneath this folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    // The load dialog proposes the last file opened or saved while it exists,
    // the sample catalogue otherwise.
    void proposedFile_data()
    {
        QTest::addColumn<QString>("remembered"); // relative to the scratch folder; empty: nothing remembered
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("proposed"); // else the sample catalogue
        QTest::newRow("nothing remembered") << QString() << false << false;
        QTest::newRow("a file that exists") << QStringLiteral("mine.dat") << true << true;
        QTest::newRow("a text import file") << QStringLiteral("list.txt") << true << true;
        // The name is remembered but the file is never created, which gives the same state as a
        // file deleted after it was remembered.
        QTest::newRow("a file since removed") << QStringLiteral("gone.dat") << false << false;
        // The slash at the end tells proposedFile to make a folder instead of a file. Existing is
        // not enough to be proposed: the name must belong to a file.
        QTest::newRow("a folder of that name") << QStringLiteral("folder.dat/") << true << false;
    }
    void proposedFile()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, exists);
        QFETCH(bool, proposed);
        // Without the settings file of the row before, the existence check further down can pass
        // only if this row's RememberLastFile wrote it.
        QFile::remove(m_config->filePath(QStringLiteral("Hoardex/Hoardex.conf")));
        const QString path = m_files->filePath(remembered);
        if (!remembered.isEmpty()) {
            if (exists && remembered.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
            } else if (exists) {
                // Opening for writing is enough to create an empty file, and f closes it at the
                // end of this block, before the name is remembered.
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            RememberLastFile(path);
            // Kept in the scratch settings folder.
            QVERIFY(QFile::exists(m_config->filePath(QStringLiteral("Hoardex/Hoardex.conf"))));
        }
        // Ends in a slash because the sample's name is appended directly, giving
        // /opt/hoardex/Hoardex.dat.
        const QString programDir = QStringLiteral("/opt/hoardex/");
        const QString expected
            = proposed ? QFileInfo(path).absoluteFilePath() : programDir + QStringLiteral("Hoardex.dat");
        QCOMPARE(ProposedFile(programDir), expected);
        // LastFile itself has to come back empty for a name that is gone or is a folder; it is not
        // only ProposedFile that falls back to the sample.
        QCOMPARE(LastFile(), proposed ? expected : QString());
    }
    // A relative name is completed with the working folder of the moment it is remembered, not of
    // the moment it is read back.
    void rememberedAsFullName()
    {
        QDir::setCurrent(m_files->path());
        QFile f(m_files->filePath(QStringLiteral("here.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        RememberLastFile(QStringLiteral("here.dat"));
        // Moves away before reading: had the bare "here.dat" been stored, it would now resolve
        // against the root folder and the comparison would fail. The working folder stays at the
        // root for the tests that follow.
        QDir::setCurrent(QDir::rootPath());
        QCOMPARE(LastFile(), m_files->filePath(QStringLiteral("here.dat")));
        // An empty name leaves the last one as it was.
        RememberLastFile(QString());
        QCOMPARE(LastFile(), m_files->filePath(QStringLiteral("here.dat")));
    }

    // The advice to save elsewhere needs both conditions, code 5 and a read-only folder. Code 101
    // in a read-only folder and code 5 in a writable one get just the message and the file name.
    void saveErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("denied in a read-only folder")
            << 5 << true
            << QStringLiteral(
                   "File access denied.\n/usr/lib/hoardex/Hoardex.dat\n\nYou cannot save in the folder "
                   "/usr/lib/hoardex. Save the list in a folder of your own, for instance your home folder.");
        QTest::newRow("denied in a writable folder")
            << 5 << false << QStringLiteral("File access denied.\n/usr/lib/hoardex/Hoardex.dat");
        QTest::newRow("disk full in a read-only folder")
            << 101 << true << QStringLiteral("Disk full.\n/usr/lib/hoardex/Hoardex.dat");
        QTest::newRow("missing folder") << 3 << false
                                        << QStringLiteral("Invalid filename.\n/usr/lib/hoardex/Hoardex.dat");
    }
    void saveErrorText()
    {
        QFETCH(int, code);
        QFETCH(bool, readOnly);
        QFETCH(QString, expected);
        // The folder and its read-only state are passed in as arguments, so no real folder with
        // such rights is needed.
        QCOMPARE(SaveErrorText(TIoError {code}, QStringLiteral("/usr/lib/hoardex/Hoardex.dat"),
                               QStringLiteral("/usr/lib/hoardex"), readOnly),
                 expected);
    }

    // The file is named in full on the line under the program's own message.
    // Output is proposed where the user may write: beside the list's file, or
    // in the documents folder (the home folder without one) for a new list.
    void outputFolder_data()
    {
        QTest::addColumn<QString>("listFile"); // in the scratch folder; empty: a new list
        QTest::addColumn<bool>("documents"); // the home holds a documents folder
        QTest::addColumn<QString>("folder"); // relative to the home for a new list, else to the scratch folder
        QTest::newRow("the list's folder") << QStringLiteral("lists/hoard.dat") << true << QStringLiteral("lists");
        QTest::newRow("a new list: the documents folder") << QString() << true << QStringLiteral("Documents");
        QTest::newRow("a new list, no documents folder: the home") << QString() << false << QString();
    }
    // For a list with a file, the answer comes from the name alone: neither "lists" nor
    // "hoard.dat" is created here, yet the folder "lists" is expected. For a new list the answer
    // depends on HOME, which is pointed at a fresh folder during the call.
    void outputFolder()
    {
        QFETCH(QString, listFile);
        QFETCH(bool, documents);
        QFETCH(QString, folder);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (documents)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString got = OutputFolder(listFile.isEmpty() ? QString() : m_files->filePath(listFile));
        // Put back before the comparisons, since a failing QCOMPARE leaves the function at once
        // and later tests would inherit a HOME that has been deleted.
        qputenv("HOME", oldHome);
        if (listFile.isEmpty())
            QCOMPARE(got, folder.isEmpty() ? home.path() : home.filePath(folder));
        else
            QCOMPARE(got, m_files->filePath(folder));
    }

    // Why a file cannot be written, as the system says; asking leaves nothing behind.
    void whyNotWritable_data()
    {
        QTest::addColumn<QString>("name"); // in the scratch folder, which holds the regular file "plain"
        QTest::addColumn<int>("code"); // the program's error code; 0: writable
        QTest::newRow("a new file") << QStringLiteral("new.pdf") << 0;
        // The expected code is taken from the same errno conversion, so the row checks which
        // system error is found and not a particular number.
        QTest::newRow("under a regular file") << QStringLiteral("plain/x.pdf") << TIoError::FromErrno(ENOTDIR, {}).Code;
        QTest::newRow("a missing folder") << QStringLiteral("none/x.pdf") << 3; // the program's "invalid filename"
        // An empty name stands for the scratch folder itself, see the call in whyNotWritable.
        QTest::newRow("a folder") << QString() << TIoError::FromErrno(EISDIR, {}).Code;
    }
    void whyNotWritable()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        // Made before the listing is taken, so that it appears in both listings. Later rows merely
        // empty it again.
        QFile plain(m_files->filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Earlier tests may have left files such as here.dat, so the listing is compared with
        // itself and not with a fixed set. For "new.pdf" this shows that the probe did not leave
        // the file it asked about.
        const QStringList before = QDir(m_files->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(WhyNotWritable(name.isEmpty() ? m_files->path() : m_files->filePath(name)).Code, code);
        QCOMPARE(QDir(m_files->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void fileErrorText_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name") << QStringLiteral("/home/gm/items.dat")
                                   << QStringLiteral("File not found.\n/home/gm/items.dat");
        // The expected name is built from the working folder at the time the rows are made,
        // because an earlier test may have changed it. After rememberedAsFullName it is
        // "/items.dat".
        QTest::newRow("name in the working folder")
            << QStringLiteral("items.dat")
            << QStringLiteral("File not found.\n") + QDir::current().filePath(QStringLiteral("items.dat"));
        QTest::newRow("dots in the name are resolved")
            << QStringLiteral("/home/gm/../gm/./items.dat") << QStringLiteral("File not found.\n/home/gm/items.dat");
        QTest::newRow("no file: the message alone") << QString() << QStringLiteral("File not found.");
    }
    void fileErrorText()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QCOMPARE(FileErrorText(TIoError {2}.Message(), fileName), expected);
    }

    void readmeLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList {};
        QTest::newRow("CR LF, CR and LF each end a line")
            << QByteArray("one\r\ntwo\rthree\nfour") << Lines({"one", "two", "three", "four"});
        QTest::newRow("a last line end adds no line") << QByteArray("one\r\n") << Lines({"one"});
        // The ends are LF, LF, CR LF and CR: four of them, so "a" and "b" have three empty lines
        // between them.
        QTest::newRow("empty lines stay") << QByteArray("a\n\n\r\n\rb") << Lines({"a", "", "", "", "b"});
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << Lines({"a", "", "b"});
        // The literal is split after \xE9 because the following "e" is a hexadecimal digit and
        // would be read as part of the escape. Byte 0x80 tells the Windows set from Latin-1: it is
        // the euro sign only in the former.
        QTest::newRow("the Windows character set") << QByteArray("\xC9p\xE9"
                                                                 "e \x80")
                                                   << QStringList {QStringLiteral("\u00C9p\u00E9e \u20AC")};
        // The 45 characters beyond the limit are dropped, not carried to a new line, and the line
        // after it is unaffected.
        QTest::newRow("a long line is cut to 255 characters")
            << QByteArray(300, 'x') + "\nend" << QStringList {QString(255, QLatin1Char('x')), QStringLiteral("end")};
    }
    void readmeLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitReadmeLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), lines);
    }

    // Reads the same name twice, before and after the file exists, to cover both outcomes: an
    // error with empty text, or text with no error.
    void readmeFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("Hoardex.doc"));
        const TReadmeRead missing = ReadReadmeFile(name);
        QVERIFY(missing.Error.has_value());
        // Only the beginning is compared; what follows the colon is left open.
        QVERIFY2(missing.Error->startsWith(QStringLiteral("Cannot read the help file ") + name + QStringLiteral(": ")),
                 qPrintable(*missing.Error));
        QVERIFY(missing.Text.isEmpty());

        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Help\r\n\r\nMore help");
        // Closing flushes the buffered bytes, so the read that follows sees the whole text.
        file.close();
        const TReadmeRead read = ReadReadmeFile(name);
        QVERIFY(!read.Error.has_value());
        QCOMPARE(read.Text, QStringLiteral("Help\n\nMore help"));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
