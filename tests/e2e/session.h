// What an end-to-end test needs to use the program as a person would: a display of its own
// (a private Xvfb server), the program started in a folder of its own, and the pointer and
// keyboard of that display (xdotool), with the tools that read back what it wrote.
#ifndef QUARNEL_TESTS_E2E_SESSION_H
#define QUARNEL_TESTS_E2E_SESSION_H

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// A private X server for one test; stopped when destroyed.
class XServer {
  public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    // Runs a shell command with this display and returns its standard output; status gets
    // the exit status (-1 when it did not end normally).
    std::string run(const std::string& command, int* status = nullptr) const;
    // Saves a picture of the whole screen; false when import failed.
    bool screenshot(const std::string& path) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// One run of a program in a given folder, its output kept in files there.
class Process {
  public:
    // Starts program in folder with the given environment changes ("NAME=value" sets,
    // "NAME" removes). Standard output and error go to folder/stdout.txt and stderr.txt.
    Process(const std::string& program, const std::string& folder,
            const std::vector<std::string>& environment);
    // Kills the process if it still runs.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits up to timeoutMs for the end; true when it ended. exitStatus() is then its exit
    // code, or -1 when a signal ended it.
    bool waitForExit(int timeoutMs);
    bool running();
    int exitStatus() const { return status_; }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

// A window manager (openbox) on the display, framing and placing windows as on a desktop;
// stopped when destroyed. Its own output goes to files in `folder`.
class WindowManager {
  public:
    WindowManager(const XServer& x, const std::string& folder);
    // True once the manager answered on the display.
    bool running() const { return ready_; }

  private:
    std::unique_ptr<Process> process_;
    bool ready_ = false;
};

// Where a window stands on the screen: the window's own area in screen coordinates (what
// xwininfo calls its absolute position) and the widths of the manager's frame around it (all
// 0 without a window manager). ok is false when the window could not be read.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool ok = false;
};

Placement placementOf(const XServer& x, unsigned long id);
// The screen's size, as a Placement of the root window.
Placement screenOf(const XServer& x);

// A top-level window of the display, found by its exact title among the shown ones.
struct TopWindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Waits up to timeoutMs for a shown window with this title; id 0 when none appeared.
TopWindow waitForWindow(const XServer& x, const std::string& title, int timeoutMs);
// True when no shown window has this title (waits up to timeoutMs for that to happen).
bool waitForNoWindow(const XServer& x, const std::string& title, int timeoutMs);
// Clicks the left button at (px, py) inside the window.
bool clickAt(const XServer& x, const TopWindow& w, int px, int py);
// Clicks the left button at a point of the screen (a window manager's frame, say).
bool clickOnScreen(const XServer& x, int px, int py);
// Gives the window the keyboard focus.
bool focus(const XServer& x, const TopWindow& w);
// Presses keys (xdotool key names, e.g. "Tab", "space") one after another.
bool pressKeys(const XServer& x, const std::vector<std::string>& keys);
// Types text on the keyboard.
bool typeText(const XServer& x, const std::string& text);
// Drags with the left button from one point of the window to another, in small steps.
bool drag(const XServer& x, const TopWindow& w, int fromX, int fromY, int toX, int toY);
// The same between two points of the screen (a window's title bar lies outside the window).
bool dragOnScreen(const XServer& x, int fromX, int fromY, int toX, int toY);
// Asks the window to close, as its close box does (the window manager's delete request).
bool sendCloseRequest(const XServer& x, const TopWindow& w);

// Waits up to timeoutMs for the file to exist; true when it does.
bool waitForFile(const std::string& path, int timeoutMs);

// Sleeps for the given milliseconds.
void pause(int ms);

#endif
