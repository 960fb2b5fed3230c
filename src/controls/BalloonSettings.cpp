// The one set of balloon settings.
#include "BalloonSettings.h"

TBalloonSettings& BalloonSettings()
{
    static TBalloonSettings settings;
    return settings;
}
