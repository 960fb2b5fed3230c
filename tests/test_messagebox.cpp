// Tests of the message boxes, shown for real: a text from a file or from the user stands as it is, never as markup.
#include "catalogue/Notify.h"
#include "controls/MessageBox.h"
#include "files/DataFile.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <functional>

// Opens real modal boxes, one for each data row, and checks that the text in them is plain and
// unchanged. The row's "how" column picks the call that opens the box. A ModalDriver set up
// beforehand looks into the box and closes it, leaving what it saw in local variables that are
// checked afterwards.
class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textShownAsItStands_data();
    void textShownAsItStands();
};

void TestMessageBox::initTestCase()
{
    // With test mode off, the calls open real boxes for the driver to find. The "core" row goes
    // through Notify(), so it needs the message boxes set up for core messages too.
    MessageBox::setTestMode(false);
    MessageBox::UseForCoreMessages();
}

void TestMessageBox::textShownAsItStands_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text"); // what the box must show, character for character

    const QString cut = QStringLiteral("The description of \"<h1>Injected</h1>\" is too long to store whole: it was "
                                       "cut after the last line that fits in 30000 bytes.");
    QTest::newRow("an error naming an item") << QStringLiteral("error") << cut;
    QTest::newRow("a question naming an item")
        << QStringLiteral("confirm") << QStringLiteral("Delet Item \"<b>Bold</b> &amp; Co\" ?");
    QTest::newRow("the core's message about a file")
        << QStringLiteral("core") << NotDataFileQuestion(QStringLiteral("/tmp/<h1>Big.dat"), 1, 1);
    QTest::newRow("an input/output error") << QStringLiteral("io") << QStringLiteral("<i>File not found</i>.");
}

void TestMessageBox::textShownAsItStands()
{
    QFETCH(QString, how);
    QFETCH(QString, text);

    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    bool seenBox = false;
    ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        seenBox = true;
        format = box->textFormat();
        // Qt gives this object name to the label that holds a message box's text. A label that
        // isn't plain text yields an empty string, so the comparison below fails.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
        box->reject();
    });
    if (how == QLatin1String("error"))
        MessageBox::Error(nullptr, text);
    else if (how == QLatin1String("confirm"))
        MessageBox::Confirm(nullptr, text);
    else if (how == QLatin1String("core"))
        Notify().ErrorBox(text);
    else
        MessageBox::IoErrorText(nullptr, text);
    // Checked here and not in the callback, where a failed QVERIFY would return from the lambda
    // alone.
    QVERIFY(seenBox);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
}

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
