#pragma once

// The real program started as a child process on the test's X display, with
// what the window tests need around it: finding its window, closing it as a
// user would, signals, a screenshot and waiting for the exit. Header-only:
// only the window tests use it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "app/poll_pace.h"
#include "app/x_image.h"
#include "gui/support/test_display.h"

extern char** environ;

namespace lr8::test {

// A folder of the test program's own for the programs it starts.
inline std::string testOwnFolder(const juce::String& kind) {
    const juce::File folder =
        juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(kind + "-" + juce::String(getpid()));
    (void)folder.createDirectory();
    return folder.getFullPathName().toStdString();
}

// Where a started program takes its one-copy lock: a runtime folder and a
// home (with its application-data folder) of the test's own, so that the
// programs of a test never meet a copy the user or another test runs.
inline std::string testRuntimeFolder() { return testOwnFolder("runtime"); }
inline std::string testHomeFolder() { return testOwnFolder("home"); }

class RunningProgram {
public:
    static constexpr int kNudgeMs = 200;
    // How long a window may take to show: the wait ends when it does, and a
    // sanitizer build started beside others on two busy cores has taken more
    // than 20 s to put its first window up.
    static constexpr int kWindowShownMs = 120000;
    // How long a quit may take, for the same reason: a sanitizer build keeps
    // the session and checks its whole heap for leaks before it ends.
    static constexpr int kExitedMs = 120000;

    // A variable of the program's environment: set to a value, or unset.
    using Variable = std::pair<std::string, std::optional<std::string>>;

    // With `standardError`, what the program writes there goes into that file;
    // with `standardErrorFd` (a pipe's end, say), the program writes there.
    // `environment` changes the test's own environment for the program (after
    // its own runtime folder and home, which it may replace). `ignoredSignals`
    // start ignored, as nohup or a shell's `trap '' HUP` leaves them.
    explicit RunningProgram(const std::vector<std::string>& arguments, const std::string& standardError = {},
                            const std::vector<Variable>& environment = {}, const std::vector<int>& ignoredSignals = {},
                            int standardErrorFd = -1) {
        // A window manager makes these atoms; a bare virtual display has none,
        // and the program only looks up atoms that already exist.
        // Windows of an earlier run may vanish while the tree is walked; the
        // default handler would end the test on the first BadWindow.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display = connectToTestDisplay();
        if (display == nullptr) return;
        closeProtocol = XInternAtom(display, "WM_PROTOCOLS", False);
        deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSync(display, False);
        std::vector<std::string> argv{LR8_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (auto& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        std::vector<Variable> changes{{"XDG_RUNTIME_DIR", testRuntimeFolder()}, {"HOME", testHomeFolder()}};
        changes.insert(changes.end(), environment.begin(), environment.end());
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
        for (const auto& [name, value] : changes) {
            std::erase_if(variables, [&name](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
            if (value) variables.push_back(name + "=" + *value);
        }
        std::vector<char*> environmentPointers;
        for (auto& e : variables) environmentPointers.push_back(e.data());
        environmentPointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!standardError.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (standardErrorFd >= 0) posix_spawn_file_actions_adddup2(&actions, standardErrorFd, STDERR_FILENO);
        // A signal ignored here is ignored in the program from its start.
        std::vector<struct sigaction> before(ignoredSignals.size());
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < ignoredSignals.size(); ++i) sigaction(ignoredSignals[i], &ignore, &before[i]);
        if (posix_spawn(&pid, LR8_PROGRAM, &actions, nullptr, pointers.data(), environmentPointers.data()) != 0)
            pid = -1;
        for (std::size_t i = 0; i < ignoredSignals.size(); ++i) sigaction(ignoredSignals[i], &before[i], nullptr);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~RunningProgram() {
        if (pid > 0 && !exitStatus) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (display != nullptr) XCloseDisplay(display);
    }

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid > 0 && display != nullptr; }

    // The test's own connection to the display.
    Display* xDisplay() const { return display; }

    // The top-level window with this title, once it is mapped.
    std::optional<Window> waitForWindow(const std::string& title, int timeoutMs = kWindowShownMs) {
        return waitForWindow(std::vector<std::string>{title}, timeoutMs);
    }
    // The same for a window with any of `titles`.
    std::optional<Window> waitForWindow(const std::vector<std::string>& titles, int timeoutMs = kWindowShownMs) {
        if (!started()) return std::nullopt;
        const auto from = std::chrono::steady_clock::now();
        const auto until = from + std::chrono::milliseconds(timeoutMs);
        for (auto now = from; now < until; now = std::chrono::steady_clock::now()) {
            for (const std::string& title : titles)
                if (auto window = findWindow(DefaultRootWindow(display), title)) return window;
            if (exited(0)) return std::nullopt;
            std::this_thread::sleep_for(pollPause(now - from));
        }
        return std::nullopt;
    }

    // Closes the window as a window manager's close button does and waits
    // for the program to end. While it runs, the pointer is moved over the
    // window now and then: an event that Xlib read ahead during another call
    // waits in its queue until more traffic arrives, which a bare virtual
    // display lacks. (Repeating the close instead could reach the next run's
    // window, which the server may give the same id.)
    bool closeAndWaitForExit(Window window, int timeoutMs) {
        closeWindow(window);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (int step = 0; !exited(kNudgeMs); ++step) {
            if (std::chrono::steady_clock::now() > until) return false;
            XWarpPointer(display, None, window, 0, 0, 0, 0, 10 + step % 2, 10);
            XSync(display, False);
        }
        return true;
    }

    // Asks the window to close, as the close button of a window manager does.
    void closeWindow(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = closeProtocol;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        // Wait until the server has handled it: a request still queued when
        // the program ends could reach the next run's window, which the
        // server may give the same id.
        XSync(display, False);
    }

    void signal(int number) { kill(pid, number); }

    // Whether the running program ignores the signal, as the system reports it.
    bool ignores(int number) const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1;
        return false;
    }

    // True once the program has ended; its exit code is then in exitCode().
    bool exited(int timeoutMs) {
        if (pid <= 0) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            int status = 0;
            if (!exitStatus && waitpid(pid, &status, WNOHANG) == pid) exitStatus = status;
            if (exitStatus) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // For failure messages: whether it runs, or how it ended.
    std::string state() {
        if (pid <= 0) return display == nullptr ? "no connection to the display" : "not started";
        if (!exited(0)) return "still running";
        if (WIFSIGNALED(*exitStatus)) return "killed by signal " + std::to_string(WTERMSIG(*exitStatus));
        return "ended with code " + std::to_string(exitCode());
    }

    // The exit code, or -1 when the program ended through a signal.
    int exitCode() const { return exitStatus && WIFEXITED(*exitStatus) ? WEXITSTATUS(*exitStatus) : -1; }

    // A window's size on the display.
    std::optional<std::pair<int, int>> windowSize(Window window) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
        return std::make_pair(attributes.width, attributes.height);
    }

    // The whole screen as a PNG file.
    bool screenshot(const juce::File& png) {
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, root, &attributes);
        const juce::Image image = readXImage(display, root, {attributes.width, attributes.height});
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::PNGImageFormat format;
        return out.openedOk() && format.writeImageToStream(image, out);
    }

private:
    std::optional<Window> findWindow(Window window, const std::string& title) {
        XTextProperty name{};
        if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
            const bool match = title == reinterpret_cast<const char*>(name.value);
            XFree(name.value);
            XWindowAttributes attributes;
            if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                return window;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) found = findWindow(children[i], title);
        if (children != nullptr) XFree(children);
        return found;
    }

    pid_t pid = -1;
    Display* display = nullptr;
    Atom closeProtocol = None;
    Atom deleteWindow = None;
    std::optional<int> exitStatus;
};

}  // namespace lr8::test
