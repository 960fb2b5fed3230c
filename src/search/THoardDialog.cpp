// The roll dialog's controls, reading the budget and seed, and showing a roll's picks and total.
#include "THoardDialog.h"

#include "catalogue/Cp1252.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>

namespace {

// Turns the typed budget, count, seed and options into a THoardRequest, rolls it over the listed
// items and shows the result. RollClick and RollAgainClick differ only in the seed they hand to
// Roll, which reads the other controls itself. The last outcome stays in m_hoard, which Picks()
// and LastHoard() expose, and the buttons that use the picks are enabled only while it has some.
// SetItems supplies the table and the listed indices; until then a roll finds nothing.
std::optional<std::int32_t> ParseBudget(const QString& text)
{
    // Trimmed first because from_chars does not skip leading spaces.
    const QByteArray bytes = text.trimmed().toLatin1();
    std::int32_t value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    // The whole text must be the number: "50gp" stops before the end, "3000000000" is out of
    // range, and a leading plus sign is refused too.
    if (bytes.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Works as ParseBudget does, but into an unsigned type, for which from_chars takes no minus sign:
// "-1" gives nullopt.
std::optional<std::uint64_t> ParseSeed(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    std::uint64_t value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

THoardDialog::THoardDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HoardDialog"));
    setWindowTitle(QStringLiteral("Roll a Hoard"));
    setModal(true);
    resize(420, 440);

    // The two radio buttons share the dialog as parent, which makes them exclude each other
    // without a button group.
    HoardGP = new QRadioButton(QStringLiteral("GP"), this);
    HoardGP->setObjectName(QStringLiteral("HoardGP"));
    HoardGP->setChecked(true);
    HoardXP = new QRadioButton(QStringLiteral("XP"), this);
    HoardXP->setObjectName(QStringLiteral("HoardXP"));
    auto* values = new QHBoxLayout;
    values->addWidget(HoardGP);
    values->addWidget(HoardXP);
    values->addStretch();

    Budget = new QLineEdit(this);
    Budget->setObjectName(QStringLiteral("Budget"));
    Budget->setPlaceholderText(QStringLiteral("e.g. 5000"));
    Count = new QSpinBox(this);
    Count->setObjectName(QStringLiteral("Count"));
    Count->setRange(0, MaxItems);
    // Shown in place of the minimum, 0, which the roll takes as no limit.
    Count->setSpecialValueText(QStringLiteral("any"));
    Seed = new QLineEdit(this);
    Seed->setObjectName(QStringLiteral("Seed"));
    Seed->setPlaceholderText(QStringLiteral("a fresh one"));
    // Items worth nothing always fit: drawn only when asked for.
    IncludeZero = new QCheckBox(QStringLiteral("Include items without a value"), this);
    IncludeZero->setObjectName(QStringLiteral("IncludeZero"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Value:"), values);
    form->addRow(QStringLiteral("Budget:"), Budget);
    form->addRow(QStringLiteral("Items (0 = any):"), Count);
    form->addRow(QStringLiteral("Seed:"), Seed);
    form->addRow(QString(), IncludeZero);

    PickList = new QTreeWidget(this);
    PickList->setObjectName(QStringLiteral("PickList"));
    PickList->setAccessibleName(QStringLiteral("Picked items"));
    PickList->setColumnCount(2);
    PickList->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("GP")});
    PickList->setRootIsDecorated(false);
    PickList->header()->setStretchLastSection(false);
    // The name column takes the spare width and the value column only what its text needs, which
    // is why stretching the last section is turned off.
    PickList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    PickList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setTextFormat(Qt::PlainText);
    Summary->setWordWrap(true);

    RollButton = new QPushButton(QStringLiteral("Roll"), this);
    RollButton->setObjectName(QStringLiteral("RollButton"));
    // Enter in one of the text boxes presses this button.
    RollButton->setDefault(true);
    RollAgain = new QPushButton(QStringLiteral("Roll again"), this);
    RollAgain->setObjectName(QStringLiteral("RollAgain"));
    ShowOnly = new QPushButton(QStringLiteral("Show only these"), this);
    ShowOnly->setObjectName(QStringLiteral("ShowOnly"));
    PrintCards = new QPushButton(QStringLiteral("Print cards"), this);
    PrintCards->setObjectName(QStringLiteral("PrintCards"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RollButton);
    buttons->addWidget(RollAgain);
    buttons->addStretch();
    buttons->addWidget(ShowOnly);
    buttons->addWidget(PrintCards);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PickList, 1);
    layout->addWidget(Summary);
    layout->addLayout(buttons);

    // The keyboard goes from the budget through the settings to the buttons.
    setTabOrder(Budget, Count);
    // Each pair starts with the widget that ended the pair before; a gap would break the chain.
    setTabOrder(Count, Seed);
    setTabOrder(Seed, IncludeZero);
    setTabOrder(IncludeZero, RollButton);
    setTabOrder(RollButton, RollAgain);
    setTabOrder(RollAgain, ShowOnly);
    setTabOrder(ShowOnly, PrintCards);
    setTabOrder(PrintCards, CloseButton);
    setTabOrder(CloseButton, HoardGP);
    setTabOrder(HoardGP, HoardXP);
    setTabOrder(HoardXP, PickList);

    connect(RollButton, &QPushButton::clicked, this, &THoardDialog::RollClick);
    connect(RollAgain, &QPushButton::clicked, this, &THoardDialog::RollAgainClick);
    connect(ShowOnly, &QPushButton::clicked, this, &QDialog::accept);
    // Signal to signal: the dialog passes the request on and stays open.
    connect(PrintCards, &QPushButton::clicked, this, &THoardDialog::PrintCardsRequested);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it uses the list, the summary and two of the buttons, which must exist by
    // then.
    Clear();
}

// The table is not copied or owned: it must outlive the rolls made on it. Budget, unit, count and
// the zero option keep their settings from the previous opening.
void THoardDialog::SetItems(const TItemTable* table, std::vector<int> listed)
{
    m_table = table;
    m_listed = std::move(listed);
    Seed->clear();
    Clear();
    Budget->setFocus();
}

// Forgets the last roll but leaves the input controls alone, so a mistyped budget or seed can
// still be corrected. It sets its own summary text, so callers with a message must set theirs
// afterwards.
void THoardDialog::Clear()
{
    m_hoard = THoard();
    PickList->clear();
    Summary->setText(QStringLiteral("Type a budget and press Roll."));
    ShowOnly->setEnabled(false);
    PrintCards->setEnabled(false);
}

// After a roll the seed box holds the seed that was used, so pressing Roll again with unchanged
// settings and items repeats the same picks. Emptying the box gives a fresh seed.
void THoardDialog::RollClick()
{
    const QString typed = Seed->text().trimmed();
    if (typed.isEmpty()) {
        Roll(std::nullopt);
        return;
    }
    const std::optional<std::uint64_t> seed = ParseSeed(typed);
    // A bad seed ends here without a roll, and the earlier picks are dropped, so they cannot be
    // taken for the result of the new entry.
    if (!seed) {
        Clear();
        Summary->setText(QStringLiteral("The seed must be a whole number from 0 to 18446744073709551615."));
        return;
    }
    Roll(seed);
}

void THoardDialog::RollAgainClick()
{
    Roll(std::nullopt);
}

// Both buttons end here. nullopt asks for a fresh seed; a bad budget clears the last roll and
// returns before any seed is drawn.
void THoardDialog::Roll(std::optional<std::uint64_t> seed)
{
    const std::optional<std::int32_t> budget = ParseBudget(Budget->text());
    if (!budget) {
        Clear();
        Summary->setText(QStringLiteral("The budget must be a whole number from -2147483648 to 2147483647."));
        Budget->setFocus();
        return;
    }
    THoardRequest request;
    request.Field = HoardXP->isChecked() ? TValueField::XP : TValueField::GP;
    // A negative budget is accepted as a number; the roll then has no candidates and the summary
    // says why.
    request.Budget = *budget;
    request.Count = Count->value();
    // The optional, not its value, tells whether a seed was given, so a typed 0 is used as the
    // seed 0.
    request.Seed = seed ? *seed : FreshHoardSeed();
    request.IncludeZero = IncludeZero->isChecked();
    // An empty table stands in before SetItems has been called, so the code below needs no null
    // checks.
    static const TItemTable none;
    const TItemTable& table = m_table ? *m_table : none;
    // Picks come from m_listed, not from the current shown flags. With budget 100 and draws worth
    // 60, 50 and 30, the 60 leaves 40, the 50 is dropped and the 30 is kept, for a total of 90.
    m_hoard = RollHoard(table, m_listed, request);

    const QString unit = request.Field == TValueField::XP ? QStringLiteral("XP") : QStringLiteral("GP");
    PickList->clear();
    PickList->setHeaderLabels({QStringLiteral("Item"), unit});
    // All lines at once: a hoard may hold a whole list.
    QList<QTreeWidgetItem*> lines;
    lines.reserve(static_cast<qsizetype>(m_hoard.Picks.size()));
    // The picks need no range check, since HoardCandidates has already skipped indices outside the
    // table.
    for (const int i : m_hoard.Picks) {
        auto* line = new QTreeWidgetItem;
        line->setText(0, AnsiToUnicode(table[i].Name));
        line->setText(1, QString::number(ItemValue(table[i], request.Field)));
        line->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        lines.append(line);
    }
    // The tree takes ownership of the lines here; they were created without a parent.
    PickList->addTopLevelItems(lines);
    QString text = QString::fromStdString(HoardSummary(m_hoard, request));
    if (request.Budget < 0)
        text += QStringLiteral("\nA budget below 0 buys nothing.");
    else if (HoardCandidates(table, m_listed, request.Field, request.Budget, request.IncludeZero).empty())
        text += (request.IncludeZero ? QStringLiteral("\nNo listed item has a %1 value from 0 to %2.")
                                     : QStringLiteral("\nNo listed item has a %1 value from 1 to %2."))
                    .arg(unit)
                    .arg(request.Budget);
    Summary->setText(text);
    // Written back even when the seed was fresh, so that the roll can be noted and made again.
    Seed->setText(QString::number(m_hoard.Seed));
    ShowOnly->setEnabled(!m_hoard.Picks.empty());
    PrintCards->setEnabled(!m_hoard.Picks.empty());
}
