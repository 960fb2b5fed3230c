// TLabel3D, a label that draws its caption raised, recessed or with a drop shadow, and the program's caption look.
// In every other respect it is a plain, transparent label.
#pragma once

#include <QColor>
#include <QLabel>

enum T3dStyle : int { tsNone = 0, tsRaised = 1, tsRecessed = 2, tsShadowed = 3 };

// The drop shadow's distance, 1..10 pixels.
using TShadowOffset = int;
constexpr TShadowOffset MinShadowOffset = 1;
constexpr TShadowOffset MaxShadowOffset = 10;

class TLabel3D : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel3D(QWidget* parent = nullptr);
    explicit TLabel3D(const QString& text, QWidget* parent = nullptr);

    T3dStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(T3dStyle style);
    // Taken only while TextStyle is tsShadowed and the value differs from the
    // stored one; such a value outside 1..10 throws std::out_of_range. Any
    // other assignment is ignored.
    TShadowOffset ShadowOffset() const { return m_shadowOffset; }
    void SetShadowOffset(TShadowOffset offset);
    QColor ColorShadow() const { return m_colorShadow; }
    void SetColorShadow(const QColor& color);
    QColor ColorHighlight() const { return m_colorHighlight; }
    void SetColorHighlight(const QColor& color);
    // Whether the face treats an ampersand as the mark of an accelerator.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool show);

    // The font's colour, in which the face is drawn while the label is enabled.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    // The face's colour while the label is disabled.
    static QColor GrayTextColor();

    // The size of the caption's face, as an auto-sized label takes it: the
    // copies never make the label grow.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();
    // The caption drawn into `rect` by the label's text rules.
    void DrawCaption(QPainter& painter, const QRect& rect, const QColor& color, bool accelerators) const;
    int TextFlags(bool accelerators) const;
    QString Caption() const;

    T3dStyle m_textStyle = tsRaised;
    TShadowOffset m_shadowOffset = 1;
    QColor m_colorShadow;
    QColor m_colorHighlight;
    bool m_showAccelChar = true;
};

// The program's caption look: raised, black shadow, the selected-text colour
// as highlight, bold italic "Times New Roman" of `pixelSize` in `fontColor`.
void SetCaptionLook(TLabel3D* label, const QColor& fontColor, int pixelSize);
// A caption of the main and item windows: named, with the caption look, at
// (left, top), sized to its text.
TLabel3D* NewCaptionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                          const QColor& fontColor = QColor(0, 0, 255), int pixelSize = 16);
