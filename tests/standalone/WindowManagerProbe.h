#pragma once

// What a window manager sees of a top-level window, and what it does to one, from a connection
// to the X server of its own.
struct WindowManagerSizeHints
{
    bool read = false;
    bool hasMinimum = false, hasMaximum = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// The window's WM_NORMAL_HINTS.
WindowManagerSizeHints readWindowManagerSizeHints (unsigned long window);

// Moves and resizes the window as a window manager would, without asking its owner.
bool moveAndResizeFromOutside (unsigned long window, int x, int y, int width, int height);
