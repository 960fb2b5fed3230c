// The settings shared by every balloon and every TBalloonHint.
#pragma once

#include "BalloonGeometry.h"

// The settings shared by every balloon and every TBalloonHint: a TBalloonHint
// only reads and writes them, so they outlive the component that set them.
struct TBalloonSettings
{
    bool Active = false;
    int MaxWidth = -4;
    int EffectiveMaxWidth = 160;
    TBalloonPosition Position = bpAboveRight;
    int ShadowDepth = 8;
    TBalloonShape Shape = bsRoundRect;
};

TBalloonSettings& BalloonSettings();
