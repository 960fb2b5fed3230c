// The balloon component's settings, each kept in the shared settings, and the balloons switched on at start-up.
#include "BalloonHint.h"

#include "BalloonHintFilter.h"
#include "BalloonHintWindow.h"
#include "BalloonPainting.h"
#include "BalloonSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// Writes the balloon settings through a component that holds none of them itself, and switches the
// balloons on or off. Each setter stores into the shared settings, which the balloon window reads
// when it sizes, places and paints. Switching on also needs the tooltip filter, which can only be
// installed once the application object exists.
int PrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 640;
}

} // namespace

TBalloonHint::TBalloonHint(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("BalloonHint"));
    BalloonSettings().Shape = bsRoundRect;
}

bool TBalloonHint::Active() const
{
    // The flag alone is not enough: without the filter no tooltip request would reach the balloon.
    return BalloonSettings().Active && TBalloonHintFilter::Installed();
}

void TBalloonHint::SetActive(bool active)
{
    if (active == Active())
        return;
    // Hints off, the other window class, hints on again: nothing of the old
    // kind stays on screen.
    QToolTip::hideText();
    if (TBalloonHintFilter* filter = TBalloonHintFilter::Installed(); filter && filter->Window())
        filter->Window()->HideBalloon();
    if (active)
        TBalloonHintFilter::Install();
    // Install does nothing without an application object, so the flag then stays false. Switching
    // off leaves the filter installed, and it passes requests on while the flag is false.
    BalloonSettings().Active = active && TBalloonHintFilter::Installed();
}

int TBalloonHint::MaxWidth() const
{
    return BalloonSettings().MaxWidth;
}

void TBalloonHint::SetMaxWidth(std::int16_t value)
{
    // The limit is worked out here, from the primary screen's width at this moment; a later change
    // of screen does not update it. Example: -4 on 1920 pixels allows 480.
    const TMaxWidth rule = ApplyMaxWidth(value, PrimaryScreenWidth());
    BalloonSettings().MaxWidth = rule.MaxWidth;
    BalloonSettings().EffectiveMaxWidth = rule.EffectiveMaxWidth;
}

int TBalloonHint::EffectiveMaxWidth() const
{
    return BalloonSettings().EffectiveMaxWidth;
}

TBalloonPosition TBalloonHint::Position() const
{
    return BalloonSettings().Position;
}

void TBalloonHint::SetPosition(TBalloonPosition position)
{
    BalloonSettings().Position = position;
}

int TBalloonHint::ShadowDepth() const
{
    return BalloonSettings().ShadowDepth;
}

void TBalloonHint::SetShadowDepth(int depth)
{
    BalloonSettings().ShadowDepth = std::clamp(depth, MinShadowDepth, MaxShadowDepth);
}

TBalloonShape TBalloonHint::Shape() const
{
    return BalloonSettings().Shape;
}

void TBalloonHint::SetShape(TBalloonShape shape)
{
    BalloonSettings().Shape = shape;
}

void InstallBalloonHints()
{
    (void)ShadowPattern();
    // A temporary component is enough, since the values live in the shared settings after it is
    // destroyed.
    TBalloonHint setup;
    setup.SetMaxWidth(-4);
    setup.SetPosition(bpAboveRight);
    setup.SetShadowDepth(8);
    setup.SetShape(bsRoundRect);
    setup.SetActive(true);
}

TBalloonHintWindow* BalloonHintWindow()
{
    const TBalloonHintFilter* filter = TBalloonHintFilter::Installed();
    return filter ? filter->Window() : nullptr;
}
