/*
 * Gives each end-to-end test its own Xvfb display and drives it through command-line X tools.
 * XServer forks Xvfb and reads its display number from a pipe. Every helper then sends shell
 * commands through XServer::run, which exports that DISPLAY first, so all tools talk to the same
 * server. Process forks a program inside a folder, with its output sent to files and its
 * environment edited; WindowManager uses it to start openbox and polls wmctrl until openbox
 * answers. Window lookups parse the text that xdotool, xwininfo and xprop print, input helpers
 * report the exit status of xdotool, and every wait polls against a steady-clock deadline.
 */
#include "session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "picture_fixtures.h"

namespace {

using namespace picture_fixtures;

using Clock = std::chrono::steady_clock;

// run stores -1 when the command did not end normally, so that case counts as a failure here too.
bool succeeded(const XServer& x, const std::string& command) {
    int status = -1;
    x.run(command, &status);
    return status == 0;
}

// Ends a child: politely first, then for sure.
void stopChild(pid_t pid) {
    // A pid of 0 or less means there is no child, and kill with 0 or -1 would signal a whole
    // process group or every process, so the function returns at once.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Polls 100 times at 20 ms, about two seconds in all, for the child to exit after SIGTERM.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        pause(20);
    }
    // SIGKILL cannot be caught or ignored, so the blocking waitpid after it returns and reaps the
    // child.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An xdotool command that presses the left button at one point, moves in small steps to the
// other and lets go; `relativeTo` is "--window ID " for window coordinates, "" for the screen.
std::string dragCommand(const std::string& relativeTo, int fromX, int fromY, int toX, int toY) {
    std::string command = "timeout 30 xdotool mousemove " + relativeTo + std::to_string(fromX) +
                          " " + std::to_string(fromY) + " sleep 0.2 mousedown 1 sleep 0.2";
    // Worked example: from (0, 0) to (100, 50) the ten moves go to (10, 5), (20, 10) and so on.
    // Integer division truncates each step, and step 10 lands exactly on (toX, toY).
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        const int px = fromX + (toX - fromX) * i / steps;
        const int py = fromY + (toY - fromY) * i / steps;
        command += " mousemove " + relativeTo + std::to_string(px) + " " + std::to_string(py) +
                   " sleep 0.05";
    }
    return command + " sleep 0.2 mouseup 1";
}

// The number after "label" on a line of the text; false when no line carries it.
bool numberAfter(const std::string& text, const std::string& label, int* value) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(label);
        if (at == std::string::npos) continue;
        // Only the first line that contains the label is used; if no number follows it there, the
        // result is false and later lines are not searched.
        return std::sscanf(line.c_str() + at + label.size(), "%d", value) == 1;
    }
    return false;
}

// xwininfo's view of a window ("-root" or "-id N"): absolute position and size.
Placement areaOf(const XServer& x, const std::string& which) {
    Placement p;
    const std::string info = x.run("timeout 10 xwininfo " + which + " 2>/dev/null");
    // The && chain sets ok only when all four numbers were read; fields after a failed one keep
    // their default 0.
    p.ok = numberAfter(info, "Absolute upper-left X:", &p.x) &&
           numberAfter(info, "Absolute upper-left Y:", &p.y) &&
           numberAfter(info, "Width:", &p.width) && numberAfter(info, "Height:", &p.height);
    return p;
}

}  // namespace

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

XServer::XServer() {
    int fds[2];
    // Without a pipe, pid_ stays -1 and display_ stays empty, so running() reports false.
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, 0);
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        // Under -displayfd, Xvfb writes its display number to this inherited write end of the
        // pipe.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp failed; _exit skips the atexit handlers and stdio buffers the
        // child inherited through fork.
        _exit(127);
    }
    // The parent closes its write end so that read sees end of file when the child exits, instead
    // of blocking.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    // Reads one byte at a time with 200 ms polls until a newline, end of file or 30 s. For
    // example, the bytes '1', '2', '\n' give display ":12".
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
        display_ = ":" + number;
    } else {
        // pid_ becomes -1 so the destructor's stopChild returns at once.
        stopChild(pid_);
        pid_ = -1;
    }
}

XServer::~XServer() {
    stopChild(pid_);
}

std::string XServer::run(const std::string& command, int* status) const {
    std::string out;
    // The command is pasted into the shell unquoted, so callers quote arguments with shellQuote,
    // as the helpers below do.
    const int code = runCommand("export DISPLAY=" + display_ + "; " + command, &out);
    if (status != nullptr) *status = code;
    return out;
}

bool XServer::screenshot(const std::string& path) const {
    // Captures the root window, which is the whole screen, and gives up after 30 s.
    return succeeded(
        *this, "timeout 30 /usr/bin/import -window root " + shellQuote(path) + " 2>/dev/null");
}

Process::Process(const std::string& program, const std::string& folder,
                 const std::vector<std::string>& environment) {
    pid_ = fork();
    // The parent returns at once; a failed fork leaves pid_ at -1, which started() reports.
    if (pid_ != 0) return;
    // Every failure in the child exits with status 127, which the parent sees through
    // exitStatus().
    if (chdir(folder.c_str()) != 0) _exit(127);
    // The relative paths resolve inside folder after the chdir, and O_TRUNC empties output left by
    // an earlier run.
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Example: {"DISPLAY=:3", "HOME"} sets DISPLAY to ":3" and removes HOME. Only the first '='
    // splits, so "A=b=c" sets A to "b=c".
    for (const std::string& e : environment) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) {
            unsetenv(e.c_str());
        } else {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
    // execl does no PATH search, so program must be a path; the edited environment is inherited.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

Process::~Process() {
    // A child already reaped through running() is skipped, so the same pid is never waited for
    // twice.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Process::running() {
    if (pid_ <= 0 || ended_) return false;
    int raw = 0;
    // A return of 0 (still running) or -1 (error) both count as still running.
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    ended_ = true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return false;
}

bool Process::waitForExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        // The deadline is checked only after running(), so a child that has just ended is still
        // reported as ended.
        if (Clock::now() > deadline) return false;
        pause(20);
    }
    // This is false only when the process never started, because running() then returns false
    // without setting ended_.
    return ended_;
}

WindowManager::WindowManager(const XServer& x, const std::string& folder) {
    // Errors from mkdir, including an existing folder, are ignored; if the folder is unusable, the
    // child's chdir fails and it exits with 127.
    mkdir(folder.c_str(), 0755);
    process_.reset(new Process("/usr/bin/openbox", folder, {"DISPLAY=" + x.display()}));
    if (!process_->started()) return;
    // wmctrl answers once the manager has announced itself on the display.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Stops early if openbox exits, which leaves ready_ false.
    while (Clock::now() < deadline && process_->running()) {
        if (succeeded(x, "timeout 10 wmctrl -m >/dev/null 2>&1")) {
            ready_ = true;
            return;
        }
        pause(100);
    }
}

Placement placementOf(const XServer& x, unsigned long id) {
    Placement p = areaOf(x, "-id " + std::to_string(id));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; absent without a manager.
    const std::string extents =
        x.run("timeout 10 xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS 2>/dev/null");
    // Example: "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 4" gives left 1, right 1, top 20 and
    // bottom 4. Without " = " the four widths stay 0, and a partial parse fills only the leading
    // ones.
    const size_t eq = extents.find(" = ");
    if (eq != std::string::npos) {
        std::sscanf(extents.c_str() + eq + 3, "%d, %d, %d, %d", &p.left, &p.right, &p.top,
                    &p.bottom);
    }
    return p;
}

Placement screenOf(const XServer& x) {
    return areaOf(x, "-root");
}

TopWindow waitForWindow(const XServer& x, const std::string& title, int timeoutMs) {
    TopWindow w;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        std::istringstream ids(x.run("timeout 10 xdotool search --onlyvisible --name " +
                                     shellQuote("^" + title + "$") + " 2>/dev/null"));
        // The first listed id is taken when several windows match. id is reset after a failed read
        // so that the loop ends only on a real id.
        if (ids >> w.id) break;
        w.id = 0;
        pause(100);
    }
    if (w.id == 0) return w;
    // The window is shown; let the toolkit lay it out and draw before it is used.
    pause(300);
    std::istringstream geometry(
        x.run("timeout 10 xdotool getwindowgeometry --shell " + std::to_string(w.id)));
    std::string line;
    while (std::getline(geometry, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        // --shell prints KEY=value lines; keys other than the four below are ignored, and atoi
        // gives 0 for text that is not a number.
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") w.x = value;
        if (key == "Y") w.y = value;
        if (key == "WIDTH") w.width = value;
        if (key == "HEIGHT") w.height = value;
    }
    return w;
}

bool waitForNoWindow(const XServer& x, const std::string& title, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The search runs before the deadline check, so even a timeoutMs of 0 makes one search.
        std::istringstream ids(x.run("timeout 10 xdotool search --onlyvisible --name " +
                                     shellQuote("^" + title + "$") + " 2>/dev/null"));
        unsigned long id = 0;
        if (!(ids >> id)) return true;
        if (Clock::now() > deadline) return false;
        pause(100);
    }
}

bool clickAt(const XServer& x, const TopWindow& w, int px, int py) {
    const std::string window = std::to_string(w.id);
    return succeeded(x, "timeout 10 xdotool mousemove --window " + window + " " +
                            std::to_string(px) + " " + std::to_string(py) + " sleep 0.2 click 1");
}

bool clickOnScreen(const XServer& x, int px, int py) {
    return succeeded(x, "timeout 10 xdotool mousemove " + std::to_string(px) + " " +
                            std::to_string(py) + " sleep 0.2 click 1");
}

bool focus(const XServer& x, const TopWindow& w) {
    // --sync waits until the focus has actually moved; the pause after it gives the application
    // time to react.
    if (!succeeded(x, "timeout 10 xdotool windowfocus --sync " + std::to_string(w.id))) {
        return false;
    }
    pause(200);
    return true;
}

bool pressKeys(const XServer& x, const std::vector<std::string>& keys) {
    // Keystrokes are 100 ms apart, and each key name is quoted as a separate argument.
    std::string command = "timeout 30 xdotool key --delay 100";
    for (const std::string& k : keys) command += " " + shellQuote(k);
    return succeeded(x, command);
}

bool typeText(const XServer& x, const std::string& text) {
    return succeeded(x, "timeout 30 xdotool type --delay 100 " + shellQuote(text));
}

bool drag(const XServer& x, const TopWindow& w, int fromX, int fromY, int toX, int toY) {
    return succeeded(x,
                     dragCommand("--window " + std::to_string(w.id) + " ", fromX, fromY, toX, toY));
}

bool dragOnScreen(const XServer& x, int fromX, int fromY, int toX, int toY) {
    return succeeded(x, dragCommand("", fromX, fromY, toX, toY));
}

bool sendCloseRequest(const XServer& x, const TopWindow& w) {
    // A separate Xlib connection is opened just for this event and closed afterwards.
    Display* display = XOpenDisplay(x.display().c_str());
    if (display == nullptr) return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = w.id;
    // A WM_PROTOCOLS client message with WM_DELETE_WINDOW in the first long, sent with format 32,
    // is the standard request for a window to close itself.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, XSendEvent delivers the event to the client that created the
    // window.
    const Status sent = XSendEvent(display, w.id, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    // A nonzero status means only that the event was sent, not that the window closed.
    return sent != 0;
}

bool waitForFile(const std::string& path, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    struct stat st;
    // stat succeeding counts as existing, so a directory at the path also ends the wait.
    while (stat(path.c_str(), &st) != 0) {
        if (Clock::now() > deadline) return false;
        pause(100);
    }
    return true;
}
