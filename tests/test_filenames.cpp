#include "files/FileNames.h"
#include "files/Readme.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <initializer_list>

namespace {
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
private slots:
    void saveErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("denied in a read-only folder")
            << 5 << true
            << QStringLiteral("File access denied.\n\nYou cannot save in the folder /usr/lib/hoardex. Save the list "
                              "in a folder of your own, for instance your home folder.");
        QTest::newRow("denied in a writable folder") << 5 << false << QStringLiteral("File access denied.");
        QTest::newRow("disk full in a read-only folder") << 101 << true << QStringLiteral("Disk full.");
        QTest::newRow("missing folder") << 3 << false << QStringLiteral("Invalid filename.");
    }
    void saveErrorText()
    {
        QFETCH(int, code);
        QFETCH(bool, readOnly);
        QFETCH(QString, expected);
        QCOMPARE(SaveErrorText(TIoError{code}, QStringLiteral("/usr/lib/hoardex"), readOnly), expected);
    }

    void readmeLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR LF, CR and LF each end a line")
            << QByteArray("one\r\ntwo\rthree\nfour") << Lines({"one", "two", "three", "four"});
        QTest::newRow("a last line end adds no line") << QByteArray("one\r\n") << Lines({"one"});
        QTest::newRow("empty lines stay") << QByteArray("a\n\n\r\n\rb") << Lines({"a", "", "", "", "b"});
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << Lines({"a", "", "b"});
        QTest::newRow("the Windows character set")
            << QByteArray("\xC9p\xE9" "e \x80") << QStringList{QStringLiteral("\u00C9p\u00E9e \u20AC")};
        QTest::newRow("a long line is cut to 255 characters")
            << QByteArray(300, 'x') + "\nend" << QStringList{QString(255, QLatin1Char('x')), QStringLiteral("end")};
    }
    void readmeLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitReadmeLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), lines);
    }

    void readmeFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("Hoardex.doc"));
        const TReadmeRead missing = ReadReadmeFile(name);
        QVERIFY(missing.Error.has_value());
        QVERIFY2(missing.Error->startsWith(QStringLiteral("Cannot read the help file ") + name + QStringLiteral(": ")),
                 qPrintable(*missing.Error));
        QVERIFY(missing.Text.isEmpty());

        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Help\r\n\r\nMore help");
        file.close();
        const TReadmeRead read = ReadReadmeFile(name);
        QVERIFY(!read.Error.has_value());
        QCOMPARE(read.Text, QStringLiteral("Help\n\nMore help"));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
