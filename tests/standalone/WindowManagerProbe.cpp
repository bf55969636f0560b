/*
 * Reads a window's size hints or resizes it by its id, over an X connection opened for the one
 * call and closed on return by the unique_ptr's deleter. When no display can be opened, the hints
 * come back with read false and the resize returns false.
 */
#include "WindowManagerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

std::unique_ptr<Display, DisplayCloser> openDisplay()
{
    return std::unique_ptr<Display, DisplayCloser> (XOpenDisplay (nullptr));
}
} // namespace

WindowManagerSizeHints readWindowManagerSizeHints (unsigned long window)
{
    WindowManagerSizeHints result;
    auto display = openDisplay();
    if (display == nullptr)
        return result;

    XSizeHints hints {};
    long supplied = 0;
    // Zero means the window has no such hints; the result then keeps read false and its zero
    // sizes.
    if (XGetWMNormalHints (display.get(), (Window) window, &hints, &supplied) != 0)
    {
        result.read = true;
        result.hasMinimum = (hints.flags & PMinSize) != 0;
        result.hasMaximum = (hints.flags & PMaxSize) != 0;
        result.minWidth = hints.min_width;
        result.minHeight = hints.min_height;
        result.maxWidth = hints.max_width;
        result.maxHeight = hints.max_height;
    }
    return result;
}

bool moveAndResizeFromOutside (unsigned long window, int x, int y, int width, int height)
{
    auto display = openDisplay();
    // Checked before the casts below, where a width of -1 would turn into 4294967295.
    if (display == nullptr || width <= 0 || height <= 0)
        return false;

    XMoveResizeWindow (display.get(), (Window) window, x, y, (unsigned int) width, (unsigned int) height);
    // Sends the request and waits until the server has processed it. True therefore means the
    // request was delivered, not that the window kept the size.
    XSync (display.get(), False);
    return true;
}
