// TItemShow, the item window: one item shown read-only in a window of its own.
// Each is a copy taken when it opened; any number can be open at once.
#pragma once

#include "catalogue/ItemTable.h"
#include "controls/WindowFrame.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TLabel3D;

class TItemShow : public QWidget
{
    Q_OBJECT
public:
    explicit TItemShow(QWidget* parent = nullptr);

    // The window's outer size at start and its smallest outer size.
    static constexpr int StartOuterWidth = 363;
    static constexpr int StartOuterHeight = 402;
    static constexpr int MinOuterWidth = 336;
    static constexpr int MinOuterHeight = 402;
    // The frame around the client area, as the main window counts it.
    static constexpr int FrameWidth = WindowFrameWidth;
    static constexpr int FrameHeight = WindowFrameHeight;

    QFrame* NamePanel;
    TLabel3D* Iname;
    QLabel* Image2;
    QLabel* Image3;
    TLabel3D* LXP;
    QLabel* XP;
    TLabel3D* LGP;
    QLabel* GP;
    QFrame* ImagePannel;
    QLabel* ItemIcon;
    QPlainTextEdit* Desc;
    TLabel3D* LPage;
    QLabel* Page;

    // Fills the window from items[index] and shows it, modeless, centred and
    // in front. An index outside the table leaves the window empty and hidden.
    void ShowItemWindow(const TItemTable& items, int index);

    // The window's outer size, as FormResize reads it.
    QSize OuterSize() const;
    void ResizeOuter(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormResize();
    void FormClose();
};
