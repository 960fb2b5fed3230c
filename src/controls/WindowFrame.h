#pragma once

// The frame around a window's client area, as the resize rules of the main
// window and the item windows count it: their sizes are written for the
// outer size, client area plus frame.
constexpr int WindowFrameWidth = 6;
constexpr int WindowFrameHeight = 25;
