#include "TChange.h"

#include "Catalogue.h"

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
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    setFont(font);

    Label = new QLabel(QStringLiteral("Choose the Item kind:"), this);
    QFont labelFont = font;
    labelFont.setPixelSize(16);
    labelFont.setBold(true);
    labelFont.setItalic(true);
    Label->setFont(labelFont);
    Label->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    Label->setGeometry(8, 8, 413, 22);

    ItemKindList = new QListWidget(this);
    ItemKindList->setObjectName(QStringLiteral("ItemKindList"));
    ItemKindList->setGeometry(0, 279 - 244, 429, 244);
    ItemKindList->setStyleSheet(QStringLiteral("QListWidget::item { height: 15px; }"));
    for (const TKindInfo& kind : Kinds)
        ItemKindList->addItem(QString::fromLatin1(kind.Caption));
    ItemKindList->setCurrentRow(-1);
    ItemKindList->clearSelection();

    // A click or a keyboard move on a line chooses it.
    connect(ItemKindList, &QListWidget::itemClicked, this, &TChange::ItemKindListClick);
    connect(ItemKindList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ItemKindListClick();
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TChange::ItemKindListClick()
{
    const int row = ItemKindList->currentRow();
    if (row < 0 || row >= KindCount || CurrentItem < 0 || CurrentItem >= ItemCount())
        return;
    Items[CurrentItem].Kind = static_cast<TItemKind>(row);
    accept();
}
