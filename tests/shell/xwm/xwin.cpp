// A small X client for the window-manager test: asks a window to close as a
// window manager's close does (WM_DELETE_WINDOW), or asks the window manager
// to move a managed window (a configure request on the client window).
// Usage: qx_xwin close <window id> | qx_xwin move <window id> <x> <y>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s close <id> | move <id> <x> <y>\n", argv[0]);
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    int rc = 0;
    if (std::strcmp(argv[1], "close") == 0) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &ev);
    } else if (std::strcmp(argv[1], "move") == 0 && argc == 5) {
        XMoveWindow(dpy, w, std::atoi(argv[3]), std::atoi(argv[4]));
    } else {
        std::fprintf(stderr, "unknown command\n");
        rc = 2;
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return rc;
}
