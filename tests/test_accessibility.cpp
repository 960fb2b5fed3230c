// Tests of what a screen reader sees: in every window's tree, each control one can focus or press has a name.
#include "TestCatalogue.h"
#include "app/Startup.h"
#include "app/TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ItemRec.h"
#include "catalogue/KindIcons.h"
#include "catalogue/TChange.h"
#include "catalogue/TItemShow.h"
#include "controls/SpinEdit.h"
#include "files/TLoad.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"
#include "search/THoardDialog.h"
#include "search/TSearchWhat.h"
#include "search/TXGF.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Roles of the controls that take a press or the keyboard, whatever their state.
bool IsControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Describes a control for a failure message: its role, its object's name and class.
QString Describe(QAccessibleInterface* iface)
{
    const QObject* object = iface->object();
    return QStringLiteral("%1 (%2, role %3)")
        .arg(object ? object->objectName() : QString(),
             object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"))
        .arg(int(iface->role()));
}

// Walks the tree under `iface`; calls `visit` for every control that can be
// focused or pressed.
void WalkControls(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0)
{
    if (!iface || depth > 40)
        return;
    const QAccessible::State state = iface->state();
    const bool pressable = iface->actionInterface()
        && iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
    // A scroll bar that takes no focus belongs to its box and is read with it.
    if ((state.focusable || pressable || IsControlRole(iface->role())) && !state.invisible)
        visit(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        WalkControls(iface->child(i), visit, depth + 1);
}

// The unnamed controls of a window, one line each.
QStringList UnnamedControls(QWidget* window)
{
    QStringList unnamed;
    WalkControls(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* iface) {
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << Describe(iface);
    });
    return unnamed;
}

// The accessible name of a widget, as a screen reader reads it.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class TestAccessibility : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlNamed_data();
    void everyControlNamed();
    void iconButtonsNamedByTheirHint();
    void editorBoxesNamedByTheirCaptions_data();
    void editorBoxesNamedByTheirCaptions();
    void showOnlyLabelled();

private:
    std::unique_ptr<TLoad> m_load;
    std::unique_ptr<TChange> m_change;
    std::unique_ptr<TItemShow> m_show;
    std::unique_ptr<THoardDialog> m_hoard;
};

void TestAccessibility::initTestCase()
{
    InitWindowTests();
    Catalogue().Items.Append(MakeItem("Lamp of Listening", 3, 0, 0));
    Windows().CreateWindows();
    Windows().OpenMainWindow();
    m_load = std::make_unique<TLoad>(Catalogue());
    m_change = std::make_unique<TChange>();
    m_show = std::make_unique<TItemShow>();
    m_show->ShowItemWindow(Catalogue().Items, 0);
    m_hoard = std::make_unique<THoardDialog>();
    m_hoard->SetItems(&Catalogue().Items, {0});
    for (QWidget* w : std::initializer_list<QWidget*> {MainWindow(), MainWindow()->SearchWhat(), MainWindow()->XGF(),
                                                       MainWindow()->Form2(), MainWindow()->FAbout(), m_load.get(),
                                                       m_change.get(), m_show.get(), m_hoard.get()})
        w->show();
}

void TestAccessibility::cleanupTestCase()
{
    m_hoard.reset();
    m_show.reset();
    m_change.reset();
    m_load.reset();
    CleanupCase();
}

void TestAccessibility::everyControlNamed_data()
{
    QTest::addColumn<QWidget*>("window");
    QTest::newRow("main window") << static_cast<QWidget*>(MainWindow());
    QTest::newRow("search dialog") << static_cast<QWidget*>(MainWindow()->SearchWhat());
    QTest::newRow("range dialog") << static_cast<QWidget*>(MainWindow()->XGF());
    QTest::newRow("print/save dialog") << static_cast<QWidget*>(MainWindow()->Form2());
    QTest::newRow("About box") << static_cast<QWidget*>(MainWindow()->FAbout());
    QTest::newRow("load dialog") << static_cast<QWidget*>(m_load.get());
    QTest::newRow("change-kind dialog") << static_cast<QWidget*>(m_change.get());
    QTest::newRow("item window") << static_cast<QWidget*>(m_show.get());
    QTest::newRow("roll dialog") << static_cast<QWidget*>(m_hoard.get());
}

void TestAccessibility::everyControlNamed()
{
    QFETCH(QWidget*, window);
    QVERIFY(window);
    int walked = 0;
    WalkControls(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface*) { ++walked; });
    QVERIFY2(walked > 0, "the walk found no control at all");
    const QStringList unnamed = UnnamedControls(window);
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("controls without a name: ") + unnamed.join(QStringLiteral("; "))));
}

void TestAccessibility::iconButtonsNamedByTheirHint()
{
    // A button that shows only a picture is read by its hint's words.
    int iconOnly = 0;
    for (QAbstractButton* b : MainWindow()->findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty() || b->icon().isNull() || b->window() != MainWindow())
            continue;
        ++iconOnly;
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
        // The hint's words, without the key that the hint names after them.
        QString words = b->toolTip();
        words.remove(QRegularExpression(QStringLiteral(" \\([^()]*\\)$")));
        QCOMPARE(AccessibleName(b), words);
    }
    QVERIFY(iconOnly >= 12);
}

void TestAccessibility::editorBoxesNamedByTheirCaptions_data()
{
    QTest::addColumn<QWidget*>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("name") << static_cast<QWidget*>(MainWindow()->IName) << QStringLiteral("Item Name");
    QTest::newRow("XP") << static_cast<QWidget*>(MainWindow()->XP) << QStringLiteral("XP Value");
    QTest::newRow("GP") << static_cast<QWidget*>(MainWindow()->GP) << QStringLiteral("GP Value");
    QTest::newRow("description") << static_cast<QWidget*>(MainWindow()->Desc) << QStringLiteral("Description");
    QTest::newRow("source") << static_cast<QWidget*>(MainWindow()->Page) << QStringLiteral("Source");
    QTest::newRow("quick") << static_cast<QWidget*>(MainWindow()->Quick) << QStringLiteral("Quick");
}

// Each box is read by the caption beside it, without its colon.
void TestAccessibility::editorBoxesNamedByTheirCaptions()
{
    QFETCH(QWidget*, box);
    QFETCH(QString, name);
    QCOMPARE(AccessibleName(box), name);
}

// A drop-down list is read on Linux by its value and by the label that names it.
void TestAccessibility::showOnlyLabelled()
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(MainWindow()->ShowOnly);
    QVERIFY(iface);
    QStringList labels;
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QCOMPARE(labels, QStringList {QStringLiteral("Show Only:")});
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
