// A bare virtual display has no window manager, so atoms such as "WM_STATE" may not exist when
// JUCE opens the display; JUCE then reads or sets a property named None on new windows and Xlib
// exits on the BadAtom error. Interning the atoms first, before any test opens a window, avoids
// that. Nothing here runs without a display, and a program that opens no window only keeps one
// idle connection.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
struct InternWindowTypeAtom
{
    InternWindowTypeAtom()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return;

        using OpenFn = void* (*) (const char*);
        using InternFn = unsigned long (*) (void*, const char*, int);
        auto open = reinterpret_cast<OpenFn> (dlsym (lib, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternFn> (dlsym (lib, "XInternAtom"));

        if (open != nullptr && intern != nullptr)
            if ((display = open (nullptr)) != nullptr)
            {
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                    "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                    "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                                    "_NET_WM_WINDOW_TYPE_COMBO" })
                    intern (display, name, 0);
            }
    }

    // Left open: a server with no client left resets and forgets its atoms. Held here, so the
    // connection is not a leak to LeakSanitizer.
    void* display = nullptr;
} internWindowTypeAtom;
} // namespace
