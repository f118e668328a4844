// The real show watched through X Damage events and its bounce log. Xlib's macros clash with
// names elsewhere, so this file holds all of it.
#include "ShowWatch.hpp"

#include "BenchSupport.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Windows may go away before their damage is set up or freed; that is not an error here.
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

struct LineReader {
    std::string pending;
    // Takes what was read at time now and notes every whole "bouncing!" line in it.
    void take(const char* data, std::size_t size, long long now, std::vector<long long>& bounces) {
        pending.append(data, size);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            if (pending.compare(0, end, "bouncing!") == 0) {
                bounces.push_back(now);
            }
            pending.erase(0, end + 1);
        }
    }
};

} // namespace

WatchedShow watchShow(const std::string& program, const std::string& folder) {
    WatchedShow show;
    ::Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        return show;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    int output = -1;
    WatchedChild child = startPiped({program}, folder, output);
    // Raw rectangles: one event for every drawing request, so no frame is merged into the next
    // however late the benchmark reads its events.
    std::map<Window, std::vector<long long>> frames;
    std::map<Window, Damage> damages;
    LineReader lines;
    for (bool open = true; open;) {
        pollfd sources[2] = {{ConnectionNumber(display), POLLIN, 0}, {output, POLLIN, 0}};
        poll(sources, 2, 100);
        const long long now = monotonicNs();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                const Window window = event.xcreatewindow.window;
                damages[window] = XDamageCreate(display, window, XDamageReportRawRectangles);
            } else if (event.type == damageEvent + XDamageNotify) {
                // A request that damages several rectangles ends with the one not followed by
                // more.
                const auto& damage = *reinterpret_cast<XDamageNotifyEvent*>(&event);
                if (!damage.more) {
                    frames[damage.drawable].push_back(now);
                }
            }
        }
        if (sources[1].revents != 0) {
            char buffer[4096];
            const ssize_t got = read(output, buffer, sizeof buffer);
            if (got > 0) {
                lines.take(buffer, static_cast<std::size_t>(got), now, show.bounceNs);
            }
            open = got > 0;
        }
    }
    close(output);
    int raw = 0;
    if (waitpid(child.pid, &raw, 0) == child.pid && WIFEXITED(raw)) {
        show.status = WEXITSTATUS(raw);
    }
    for (const auto& entry : frames) {
        if (entry.second.size() > show.frameNs.size()) {
            show.frameNs = entry.second;
        }
    }
    for (const auto& entry : damages) {
        XDamageDestroy(display, entry.second);
    }
    XCloseDisplay(display);
    return show;
}
