#include "BalloonSettings.h"

TBalloonSettings& BalloonSettings()
{
    static TBalloonSettings settings;
    return settings;
}
