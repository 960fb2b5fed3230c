// The frame around a window's client area that the resize rules of the main and item windows count.
// Their sizes are written for the outer size, client area plus frame.
#pragma once

constexpr int WindowFrameWidth = 6;
constexpr int WindowFrameHeight = 25;
