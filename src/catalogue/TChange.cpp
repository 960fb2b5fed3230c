// The change-kind dialog's list of kinds and how a click or Enter chooses one.
#include "TChange.h"

#include "controls/Fonts.h"
#include "controls/LineHeightDelegate.h"

#include "ItemRec.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

TChange::TChange(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Change"));
    setWindowTitle(QStringLiteral("Change Item Type"));
    setFixedSize(429, 279);
    setFont(TimesFont(13));

    Label = new QLabel(QStringLiteral("Choose the Item kind:"), this);
    Label->setFont(TimesFont(16, true, true));
    Label->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    Label->setGeometry(8, 8, 413, 22);

    ItemKindList = new QListWidget(this);
    ItemKindList->setObjectName(QStringLiteral("ItemKindList"));
    ItemKindList->setGeometry(0, 279 - 244, 429, 244);
    ItemKindList->setAccessibleName(QStringLiteral("Item kind"));
    ItemKindList->setItemDelegate(new TLineHeightDelegate(15, ItemKindList));
    for (const TKindInfo& kind : Kinds)
        ItemKindList->addItem(QString::fromLatin1(kind.Caption));
    // No line is current at first. Set through the view, so that the focus
    // entering the list does not make line 0 current by itself; the first
    // arrow key then takes line 0.
    ItemKindList->setCurrentIndex(QModelIndex());
    ItemKindList->clearSelection();

    // A click chooses the line clicked; the arrow keys only move through the
    // lines, and Enter (or a double-click) chooses the one reached. Escape
    // closes the dialog with no change, as any dialog's Escape does.
    connect(ItemKindList, &QListWidget::itemClicked, this, &TChange::ItemKindListClick);
    connect(ItemKindList, &QListWidget::itemActivated, this, &TChange::ItemKindListClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TChange::ItemKindListClick()
{
    const int row = ItemKindList->currentRow();
    if (row < 0 || row >= KindCount)
        return;
    m_chosen = row;
    accept();
}
