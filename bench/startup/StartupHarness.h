// The start-up benchmarks' harness: the real program and bare Qt windows run as whole processes on an X server.
// It waits for their windows and clicks the load dialog's buttons.
#pragma once

#include "BenchItems.h"
#include "files/DataFile.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace harness {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

constexpr int MainWidth = 631, MainHeight = 439;
constexpr int LoadWidth = 414, LoadHeight = 140;

struct Mapped
{
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class XSession
{
public:
    // One connection for the whole run: an X server may reset when its last
    // client leaves, and a new connection made meanwhile fails.
    static XSession& Shared()
    {
        static XSession session;
        return session;
    }

    XSession()
        : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    }
    ~XSession()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return m_display != nullptr; }

    void Drain()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
        }
    }

    // Waits for a top-level window of the given size to be mapped.
    bool WaitForWindow(int width, int height, Mapped& out, double timeoutSeconds = 30)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        for (;;) {
            while (XPending(m_display)) {
                XEvent e;
                XNextEvent(m_display, &e);
                if (e.type != MapNotify || e.xmap.override_redirect)
                    continue;
                XWindowAttributes a;
                if (!XGetWindowAttributes(m_display, e.xmap.window, &a))
                    continue;
                if (a.width == width && a.height == height) {
                    Window child;
                    XTranslateCoordinates(m_display, e.xmap.window, DefaultRootWindow(m_display), 0, 0, &out.x, &out.y,
                                          &child);
                    out.window = e.xmap.window;
                    out.width = a.width;
                    out.height = a.height;
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p {ConnectionNumber(m_display), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        }
    }

    void Click(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XTestFakeButtonEvent(m_display, 1, True, 0);
        XTestFakeButtonEvent(m_display, 1, False, 0);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

inline pid_t Start(const std::string& program)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

inline void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

inline long PeakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

inline fs::path BinDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// A copy of the program with its side files in a directory of its own, whose
// proposed Hoardex.dat holds a full table.
class ProgramCopy
{
public:
    ProgramCopy()
    {
        char templ[] = "/tmp/hoardex-bench-XXXXXX";
        m_dir = mkdtemp(templ);
        const fs::path bin = BinDir();
        for (const auto& entry : fs::directory_iterator(bin)) {
            const std::string name = entry.path().filename().string();
            if (name == "hoardex" || name == "Hoardex.doc" || entry.path().extension() == ".ico")
                fs::copy_file(entry.path(), m_dir / name);
        }
        TItemTable table;
        BuildBenchTable(table);
        WriteDataFileFrom(table, QString::fromStdString((m_dir / "Hoardex.dat").string()));
        m_fileKiB = static_cast<long>(fs::file_size(m_dir / "Hoardex.dat") / 1024);
    }
    ~ProgramCopy() { fs::remove_all(m_dir); }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    std::string Program() const { return (m_dir / "hoardex").string(); }
    long FileKiB() const { return m_fileKiB; }

private:
    fs::path m_dir;
    long m_fileKiB = 0;
};

inline ProgramCopy& Copy()
{
    static ProgramCopy copy;
    return copy;
}

inline std::string BareProgram()
{
    return (BinDir() / "bench_bare_window").string();
}

inline std::string LabelProgram()
{
    return (BinDir() / "bench_label_window").string();
}

// One whole run of the bare program (or another that shows one window of the
// main window's size): start, wait for its window. Returns seconds, or < 0.
inline double RunBare(XSession& x, long* peakKiB = nullptr, const std::string& program = BareProgram())
{
    x.Drain();
    const auto t0 = Clock::now();
    const pid_t pid = Start(program);
    Mapped w;
    const bool ok = pid > 0 && x.WaitForWindow(MainWidth, MainHeight, w);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (ok && peakKiB) {
        usleep(300000);
        *peakKiB = PeakResidentKiB(pid);
    }
    Stop(pid);
    return ok ? seconds : -1;
}

// One run of Hoardex up to its first window: start, load dialog.
inline double RunHoardexToLoadDialog(XSession& x)
{
    x.Drain();
    const auto t0 = Clock::now();
    const pid_t pid = Start(Copy().Program());
    Mapped load;
    const bool ok = pid > 0 && x.WaitForWindow(LoadWidth, LoadHeight, load);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Stop(pid);
    return ok ? seconds : -1;
}

// One whole run of Hoardex: start, load dialog, a click on New (or OK), main window.
inline double RunHoardex(XSession& x, bool openFullTable, long* peakKiB = nullptr)
{
    x.Drain();
    const auto t0 = Clock::now();
    const pid_t pid = Start(Copy().Program());
    Mapped load, main;
    bool ok = pid > 0 && x.WaitForWindow(LoadWidth, LoadHeight, load);
    if (ok) {
        // New at 274,104 (67 x 29); OK at 344,104.
        const int buttonLeft = openFullTable ? 344 : 274;
        x.Click(load.x + buttonLeft + 33, load.y + 104 + 14);
        ok = x.WaitForWindow(MainWidth, MainHeight, main);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (ok && peakKiB) {
        usleep(300000);
        *peakKiB = PeakResidentKiB(pid);
    }
    Stop(pid);
    return ok ? seconds : -1;
}

} // namespace harness
