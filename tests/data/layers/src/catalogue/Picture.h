// A core header that includes a picture header: pictures belong with the windows.
#pragma once

#include <QIcon>
