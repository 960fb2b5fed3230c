// TBalloonHint, the component that sets the balloons up, and InstallBalloonHints for start-up.
#pragma once

#include "BalloonGeometry.h"

#include <QObject>

#include <cstdint>

// The component placed on a form to set the balloons up. It has no state of
// its own; creating one sets Shape back to bsRoundRect.
class TBalloonHint : public QObject
{
    Q_OBJECT
public:
    explicit TBalloonHint(QObject* parent = nullptr);

    // Whether the program's hints are balloons (true) or the toolkit's plain tooltips.
    bool Active() const;
    void SetActive(bool active);
    // A positive value is a width in pixels; -n is one n-th of the screen width.
    int MaxWidth() const;
    void SetMaxWidth(std::int16_t value);
    // Derived from MaxWidth whenever it is set.
    int EffectiveMaxWidth() const;
    TBalloonPosition Position() const;
    void SetPosition(TBalloonPosition position);
    // 0..16; a value outside is brought into that range.
    int ShadowDepth() const;
    void SetShadowDepth(int depth);
    TBalloonShape Shape() const;
    void SetShape(TBalloonShape shape);
};

// Start-up: the settings get their start-up values (MaxWidth -4 of the
// primary screen, bpAboveRight, ShadowDepth 8, bsRoundRect), the shadow
// pattern is built and the balloons are switched on.
void InstallBalloonHints();
// The program's balloon window, made by the first balloon; null before.
class TBalloonHintWindow;
TBalloonHintWindow* BalloonHintWindow();
