#include "files/FileNames.h"

#include <QDir>
#include <QTest>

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
        QCOMPARE(SaveErrorText(TIoError {code}, QStringLiteral("/usr/lib/hoardex/Hoardex.dat"),
                               QStringLiteral("/usr/lib/hoardex"), readOnly),
                 expected);
    }

    // The file is named in full on the line under the program's own message.
    void fileErrorText_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name") << QStringLiteral("/home/gm/items.dat")
                                   << QStringLiteral("File not found.\n/home/gm/items.dat");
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
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
