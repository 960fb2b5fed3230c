#include "files/FileNames.h"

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
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
