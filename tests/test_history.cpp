// Tests of the list's history: every change undone and redone exactly, the record shown, the file, the changed flag.
#include "catalogue/Description.h"
#include "catalogue/ListHistory.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// Drives TListHistory over small tables and checks that its undo stack restores the records, the
// file and the changed state. The history works directly on the table it is given, so the tests
// change the list through the history and then look at the table itself. Snapshots made by Copy
// before and after a change are what undo and redo must reproduce. Changes made directly are not
// reported to the callback; undo and redo are, with the index of the record to show.
TItemRec Item(const AnsiString& name, int kind = 6, std::int32_t xp = 0, const std::vector<AnsiString>& desc = {})
{
    TItemRec item;
    item.Name = name;
    item.Kind = static_cast<TItemKind>(kind);
    item.XPValue = xp;
    item.GPValue = xp * 2;
    item.Source = "p. " + std::to_string(xp);
    item.Desc = PackDescription(desc).Block;
    return item;
}

// Gives the records different values so that a mixed-up record is noticed: the third name gets
// kind 2, XPValue 3, GPValue 6 and source "p. 3". The remainder keeps the kind between 0 and 16
// for longer lists.
TItemTable Table(std::initializer_list<const char*> names)
{
    TItemTable table;
    int xp = 0;
    for (const char* name : names) {
        table.Append(Item(name, xp % 17, xp + 1));
        ++xp;
    }
    return table;
}

// Builds a separate table record by record, so that later steps on the original leave the snapshot
// alone.
TItemTable Copy(const TItemTable& table)
{
    TItemTable copy;
    for (int i = 0; i < table.Count(); ++i)
        copy.Append(table[i]);
    return copy;
}

QByteArrayList Names(const TItemTable& table)
{
    QByteArrayList names;
    for (int i = 0; i < table.Count(); ++i)
        names << QByteArray::fromStdString(table[i].Name);
    return names;
}

using TChangeMaker = std::function<void(TListHistory&)>;

} // namespace

// Lets a std::function be stored as a column of a test table, so each row of undoRedo can bring
// its own change.
Q_DECLARE_METATYPE(TChangeMaker)

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoRedo_data();
    void undoRedo();
    void unchangedEditIsNoStep();
    void editTypedInPlace();
    void manySteps();
    void changedFollowsTheSteps();
    void loadsCarryTheirFile();
    void shownStateKept();
    void mergeHoldsNoCopy();
};

// The rows start from Ring, Wand and Cloak, at indexes 0 to 2. The index shown has to exist after
// the step, which is why it can differ between undo and redo.
void TestHistory::undoRedo_data()
{
    QTest::addColumn<TChangeMaker>("change");
    QTest::addColumn<QByteArrayList>("after"); // the names after the change
    QTest::addColumn<int>("shownAfterRedo"); // the record shown after redo
    QTest::addColumn<int>("shownAfterUndo"); // and after undo

    TItemRec edited = Item("Wand, renamed", 14, 99, {"A new description."});
    // The record is captured by value because the lambda runs after this function has returned.
    QTest::newRow("stored edit") << TChangeMaker([edited](TListHistory& h) { h.StoreItem(1, edited); })
                                 << QByteArrayList {"Ring", "Wand, renamed", "Cloak"} << 1 << 1;
    // Cloak is built with kind 2, so setting 3 is a real change. The names stay the same, and only
    // the comparison of whole tables in undoRedo can see the undo.
    QTest::newRow("kind change") << TChangeMaker([](TListHistory& h) {
        TItemRec item = h.Table()[2];
        item.Kind = 3;
        h.StoreItem(2, item);
    }) << QByteArrayList {"Ring", "Wand", "Cloak"}
                                 << 2 << 2;
    // Redo shows the new record at 3. After undo that index is gone, so the last remaining record,
    // 2, is shown.
    QTest::newRow("add") << TChangeMaker([](TListHistory& h) { QVERIFY(h.AddItem(Item("New"))); })
                         << QByteArrayList {"Ring", "Wand", "Cloak", "New"} << 3 << 2;
    QTest::newRow("delete the first") << TChangeMaker([](TListHistory& h) { h.DeleteItem(0); })
                                      << QByteArrayList {"Wand", "Cloak"} << 0 << 0;
    // Redo removes index 2 and falls back to 1, the new last record; undo brings the record back
    // and shows it at 2.
    QTest::newRow("delete the last") << TChangeMaker([](TListHistory& h) { h.DeleteItem(2); })
                                     << QByteArrayList {"Ring", "Wand"} << 1 << 2;
    // Redo shows the first of the added records, index 3 after the three old ones; undo goes to
    // the top of the list.
    QTest::newRow("merging load") << TChangeMaker([](TListHistory& h) {
        h.MergeItems(Table({"Boots", "Helm"}), {QStringLiteral("more.dat"), {}});
    }) << QByteArrayList {"Ring", "Wand", "Cloak", "Boots", "Helm"}
                                  << 3 << 0;
    QTest::newRow("replacing load") << TChangeMaker([](TListHistory& h) {
        h.ReplaceList(Table({"Other"}), {QStringLiteral("other.dat"), {}});
    }) << QByteArrayList {"Other"} << 0
                                    << 0;
}

// Runs one change, then undoes and redoes it, comparing whole tables and not just names. The two
// reports counted at the end are one for the undo and one for the redo.
void TestHistory::undoRedo()
{
    QFETCH(TChangeMaker, change);
    QFETCH(QByteArrayList, after);
    QFETCH(int, shownAfterRedo);
    QFETCH(int, shownAfterUndo);

    TItemTable table = Table({"Ring", "Wand", "Cloak"});
    const TItemTable before = Copy(table);
    TListHistory history(table);
    QList<TListChange> changes;
    history.SetOnChange([&changes](const TListChange& c) { changes << c; });

    change(history);
    QCOMPARE(Names(table), after);
    QCOMPARE(history.Stack().count(), 1);
    const TItemTable done = Copy(table);
    // Whoever asked for the change shows it; undo and redo are told.
    QCOMPARE(changes.size(), 0);

    history.Stack().undo();
    QVERIFY(table == before);
    QCOMPARE(changes.last().Index, shownAfterUndo);
    history.Stack().redo();
    QVERIFY(table == done);
    QCOMPARE(changes.last().Index, shownAfterRedo);
    QCOMPARE(changes.size(), 2);
}

void TestHistory::unchangedEditIsNoStep()
{
    TItemTable table = Table({"Ring"});
    TListHistory history(table);
    TItemRec same = table[0];
    // The flag is the only difference, so no step may be made, and the table must keep its own
    // value of it.
    same.Shown = false; // not part of an edit
    history.StoreItem(0, same);
    QCOMPARE(history.Stack().count(), 0);
    QVERIFY(!history.IsChanged());
    QVERIFY(table[0].Shown);
}

// Covers the other way to record an edit: the table already holds the new values, and StoredEdit
// is handed the old record. StoreItem, by contrast, is given the new record and puts it in the
// table.
void TestHistory::editTypedInPlace()
{
    TItemTable table = Table({"Ring", "Wand"});
    TListHistory history(table);
    // Has to be a copy, since the next lines overwrite the record in the table.
    const TItemRec before = table[1];
    table[1].Name = "Wand of Typing";
    table[1].XPValue = 12345;
    history.StoredEdit(1, before);
    QCOMPARE(history.Stack().count(), 1);
    QCOMPARE(table[1].Name, AnsiString("Wand of Typing"));
    history.Stack().undo();
    QCOMPARE(table[1], before);
    history.Stack().redo();
    QCOMPARE(table[1].XPValue, 12345);
    // Typing that ends where it began is no step.
    history.StoredEdit(1, table[1]);
    QCOMPARE(history.Stack().count(), 1);
}

void TestHistory::manySteps()
{
    TItemTable table = Table({"First"});
    const TItemTable before = Copy(table);
    TListHistory history(table);
    // Adds, edits and deletes in turn: 150 steps.
    for (int i = 0; i < 50; ++i) {
        QVERIFY(history.AddItem(Item("Item " + std::to_string(i))));
        TItemRec item = table[table.Count() - 1];
        // Never 0, the value the record was added with, so every pass makes a real edit; an
        // unchanged one would not count as a step.
        item.XPValue = i * 500 + 1;
        history.StoreItem(table.Count() - 1, item);
        if (i % 2)
            history.DeleteItem(0);
    }
    history.DeleteItem(0);
    history.DeleteItem(0);
    // 50 adds, 50 edits, 25 deletes for the odd values of i and the two deletes above make 127
    // steps. The 28 late adds bring it to 155, so no step has been joined with another or dropped.
    QCOMPARE(history.Stack().count(), 127);
    for (int i = 0; i < 28; ++i)
        QVERIFY(history.AddItem(Item("Late " + std::to_string(i))));
    QCOMPARE(history.Stack().count(), 155);
    const TItemTable done = Copy(table);
    while (history.Stack().canUndo())
        history.Stack().undo();
    QVERIFY(table == before);
    while (history.Stack().canRedo())
        history.Stack().redo();
    QVERIFY(table == done);
}

// The changed flag follows the position in the undo stack, not the number of changes made:
// returning to the loaded or saved position clears it.
void TestHistory::changedFollowsTheSteps()
{
    TItemTable table = Table({"Ring", "Wand"});
    TListHistory history(table);
    QSignalSpy clean(&history.Stack(), &TUndoStack::cleanChanged);
    QVERIFY(!history.IsChanged());
    history.DeleteItem(0);
    QVERIFY(history.IsChanged());
    history.Stack().undo();
    QVERIFY(!history.IsChanged()); // back where it was loaded
    history.Stack().redo();
    QVERIFY(history.IsChanged());
    // The delete leaves the clean position, the undo returns to it and the redo leaves it again:
    // three signals.
    QCOMPARE(clean.count(), 3);

    // Saving moves the clean position to the state after the delete. From here on the undo makes
    // the list changed and the redo makes it unchanged, the reverse of before.
    history.MarkSaved({QStringLiteral("saved.dat"), {}});
    QVERIFY(!history.IsChanged());
    history.Stack().undo(); // the deleted record back: not what was saved
    QVERIFY(history.IsChanged());
    history.Stack().redo();
    QVERIFY(!history.IsChanged());

    // A reset drops the steps along with the change state, so nothing from the earlier list can be
    // undone into the new one.
    history.Reset({QStringLiteral("fresh.dat"), {}});
    QVERIFY(!history.Stack().canUndo());
    QVERIFY(!history.IsChanged());
}

// The file belongs to the steps as well: undoing a replacing load brings back both the old records
// and the old file, and redoing it restores the new pair. A merge leaves the file alone but marks
// the list as changed.
void TestHistory::loadsCarryTheirFile()
{
    TItemTable table = Table({"Ring"});
    TListHistory history(table);
    history.Reset({QStringLiteral("first.dat"), {}});
    QList<TListChange> changes;
    history.SetOnChange([&changes](const TListChange& c) { changes << c; });

    history.AddItem(Item("Typed"));
    history.ReplaceList(Table({"A", "B"}), {QStringLiteral("second.dat"), {}});
    // A replacing load leaves a list that is what its file holds.
    QVERIFY(!history.IsChanged());
    QCOMPARE(history.File().Name, QStringLiteral("second.dat"));
    QVERIFY(changes.isEmpty());
    // Items added from another file: the list keeps its own.
    history.MergeItems(Table({"C"}), {QStringLiteral("third.dat"), {}});
    QCOMPARE(history.File().Name, QStringLiteral("second.dat"));
    QVERIFY(history.IsChanged());

    // Undoes only the merge, which returns to the state right after the replacing load, where the
    // list counted as unchanged.
    history.Stack().undo();
    QCOMPARE(history.File().Name, QStringLiteral("second.dat"));
    QCOMPARE(Names(table), (QByteArrayList {"A", "B"}));
    QVERIFY(!history.IsChanged());
    history.Stack().undo();
    QCOMPARE(history.File().Name, QStringLiteral("first.dat"));
    QCOMPARE(Names(table), (QByteArrayList {"Ring", "Typed"}));
    QVERIFY(history.IsChanged()); // the typed record was never saved
    history.Stack().redo();
    QCOMPARE(Names(table), (QByteArrayList {"A", "B"}));
    QCOMPARE(history.File().Name, QStringLiteral("second.dat"));
}

// Whether a record is shown belongs to the table, not to an edit. The edit below asks for true and
// the record stays hidden, and it is still hidden after being deleted and brought back.
void TestHistory::shownStateKept()
{
    TItemTable table = Table({"Ring", "Wand"});
    table[1].Shown = false; // hidden by a filter
    TListHistory history(table);
    TItemRec edited = table[1];
    edited.Name = "Wand of Night";
    edited.Shown = true;
    history.StoreItem(1, edited);
    QVERIFY(!table[1].Shown);
    history.DeleteItem(1);
    history.Stack().undo();
    QCOMPARE(table[1].Name, AnsiString("Wand of Night"));
    QVERIFY(!table[1].Shown);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"

void TestHistory::mergeHoldsNoCopy()
{
    // A merge's records pass between the step and the table: neither an undo
    // nor a redo makes a copy of them, so a merge costs the list no more
    // memory than its own records.
    TItemTable table = Table({"Ring"});
    TListHistory history(table);
    history.MergeItems(Table({"Boots", "Helm"}), {QStringLiteral("more.dat"), {}});
    // Remembers where the merged records are stored. While the merge is undone, these pointers are
    // not followed; only their addresses are compared afterwards.
    const TItemRec* boots = &table[1];
    const TItemRec* helm = &table[2];
    table[2].Shown = false; // hidden by a filter before the undo
    history.Stack().undo();
    QCOMPARE(Names(table), QByteArrayList {"Ring"});
    history.Stack().redo();
    QCOMPARE(Names(table), (QByteArrayList {"Ring", "Boots", "Helm"}));
    // Equal addresses mean the very same objects came back. A copy made while the step still held
    // the original would have to be somewhere else.
    QCOMPARE(&table[1], boots);
    QCOMPARE(&table[2], helm);
    // Listed again, as when they were first merged.
    QVERIFY(table[2].Shown);
}
