// What drawing a played game costs the game, against what it costs the tmux
// server that shows it. A pane of a tmux server of the program's own (its own
// socket, no configuration, no status line) runs this program as the game's
// stand-in: it replays the whole winning game, renders every frame the game
// presents for the pane's TERM as the game does and writes each in one
// write(), a player's pace apart. A tmux client attached on a pseudo-terminal
// of 80 x 25 shows it (TERM=xterm-256color). The pane counts its own CPU time
// in rendering and writing; the server's is read from the scheduler's figures
// of its threads over the same time, less an idle window of the same length.
//
//   bench_perf_tmux [--pace MS] [--runs N]
//     --pace  the time between frames that change something (20 ms)
//     --runs  runs, each with a server of its own (3)
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/ansi/renderer.h"
#include "console/tty/terminfo.h"
#include "perf_pty.h"
#include "perf_route.h"

using namespace vorskala;
using namespace vorskala::bench;

namespace {

std::int64_t threadCpuNanos() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// The CPU time of every thread of `pid` so far, from the scheduler (ns).
std::int64_t processCpuNanos(pid_t pid) {
    std::int64_t sum = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (in >> ns) sum += ns;
    }
    return sum;
}

void sleepMs(double ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1e6)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The game's stand-in in the pane: waits for a key, draws every frame, then
// leaves its figures in `result` and waits to be ended.
int pane(const char* result, double pace) {
    termios raw{};
    tcgetattr(0, &raw);
    cfmakeraw(&raw);  // as the game: no output processing, so LF is a move
    tcsetattr(0, TCSANOW, &raw);
    const std::vector<Screen> frames = replayFrames(winningKeys(true));
    Renderer renderer(terminalTraits(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("VORSKALA_PALETTE")));
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) == 0) renderer.setWindowWidth(ws.ws_col);
    char key;
    if (read(0, &key, 1) != 1) return 1;
    std::int64_t cpu = 0, slowest = 0;
    std::size_t bytes = 0, written = 0;
    std::string out;
    for (const Screen& s : frames) {
        const std::int64_t t0 = threadCpuNanos();
        out.clear();
        renderer.render(s, out);
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t n = write(1, out.data() + at, out.size() - at);
            if (n <= 0) return 1;
            at += static_cast<std::size_t>(n);
        }
        const std::int64_t took = threadCpuNanos() - t0;
        cpu += took;
        slowest = std::max(slowest, took);
        bytes += out.size();
        if (!out.empty()) {
            ++written;
            sleepMs(pace);
        }
    }
    sleepMs(300);  // the server draws what came last
    const std::string temp = std::string(result) + ".part";
    const char* term = std::getenv("TERM");
    std::ofstream(temp) << cpu << ' ' << frames.size() << ' ' << written << ' ' << bytes << ' ' << slowest << ' '
                        << (term && *term ? term : "(unset)") << '\n';
    std::rename(temp.c_str(), result);
    for (;;) pause();
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

struct Figures {
    double game = 0, server = 0, serverIdle = 0, client = 0;  // ms of CPU
    double slowest = 0;                                        // ms, the game's slowest frame
    std::size_t frames = 0, written = 0, bytes = 0, clientBytes = 0;
    double seconds = 0;
    std::string term;  // the pane's
};

bool measure(const std::string& self, double pace, Figures& f) {
    const std::string socket = "vorskala-bench-" + std::to_string(getpid());
    const std::string result = (std::filesystem::temp_directory_path() / (socket + ".txt")).string();
    std::filesystem::remove(result);
    const std::string tmux = "tmux -L " + socket + " -f /dev/null ";
    if (std::system((tmux + "new-session -d -x 80 -y 25 '" + self + " --pane " + result + " " + std::to_string(pace) +
                     "' \\; set -g status off").c_str()) != 0)
        return false;
    Pty pty;
    const pid_t client = fork();
    if (client == 0) {
        takePtyAsTerminal(pty);
        setenv("TERM", "xterm-256color", 1);
        execlp("tmux", "tmux", "-L", socket.c_str(), "attach", static_cast<char*>(nullptr));
        _exit(127);
    }
    pty.drain(nullptr, 500);
    for (int i = 0; i < 20; ++i) pty.drain(nullptr, 20);  // the client's first drawing settles
    const pid_t server = static_cast<pid_t>(std::atoi(run(tmux + "display -p '#{pid}'").c_str()));
    bool ok = server > 0;
    std::string shown;
    if (ok) {
        const std::int64_t s0 = processCpuNanos(server), c0 = processCpuNanos(client), t0 = monotonicNanos();
        pty.send("s");
        while (!std::filesystem::exists(result) && monotonicNanos() - t0 < 600'000'000'000) pty.drain(&shown, 20);
        const std::int64_t s1 = processCpuNanos(server), c1 = processCpuNanos(client), t1 = monotonicNanos();
        // The same length of time with nothing drawn: what the server costs anyway.
        while (monotonicNanos() - t1 < t1 - t0) pty.drain(nullptr, 20);
        const std::int64_t s2 = processCpuNanos(server);
        std::ifstream in(result);
        std::int64_t cpu = 0, slowest = 0;
        ok = static_cast<bool>(in >> cpu >> f.frames >> f.written >> f.bytes >> slowest >> f.term);
        f.game = static_cast<double>(cpu) / 1e6;
        f.slowest = static_cast<double>(slowest) / 1e6;
        f.server = static_cast<double>(s1 - s0) / 1e6;
        f.serverIdle = static_cast<double>(s2 - s1) / 1e6;
        f.client = static_cast<double>(c1 - c0) / 1e6;
        f.clientBytes = shown.size();
        f.seconds = static_cast<double>(t1 - t0) / 1e9;
    }
    std::system((tmux + "kill-server 2>/dev/null").c_str());
    stopGame(client, pty, SIGTERM);
    std::filesystem::remove(result);
    return ok && f.frames > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--pane") == 0) return pane(argv[2], std::atof(argv[3]));
    double pace = 20;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pace") == 0) pace = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (std::system("tmux -V >/dev/null 2>&1") != 0) {
        std::puts("perf_tmux: no tmux, nothing measured");
        return 0;
    }
    setenv("LC_ALL", "C.UTF-8", 1);  // the client and the server take UTF-8
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<Figures> all;
    for (int r = 0; r < runs; ++r) {
        Figures f;
        if (!measure(self, pace, f)) {
            std::fputs("perf_tmux: the run failed (tmux, or the pane's figures)\n", stderr);
            return 1;
        }
        std::printf("run %d: TERM=%s in the pane, %zu frames (%zu written, %zu bytes) over %.1f s; CPU: the game drawing %.2f ms (slowest "
                    "frame %.3f ms), the tmux server %.2f ms (idle over as long: %.2f ms), the tmux client %.2f ms "
                    "(%zu bytes to its terminal, written by the server); game / server less idle %.2f\n",
                    r + 1, f.term.c_str(), f.frames, f.written, f.bytes, f.seconds, f.game, f.slowest, f.server, f.serverIdle, f.client,
                    f.clientBytes, f.game / std::max(0.001, f.server - f.serverIdle));
        all.push_back(f);
    }
    std::vector<double> ratios;
    for (const Figures& f : all) ratios.push_back(f.game / std::max(0.001, f.server - f.serverIdle));
    std::sort(ratios.begin(), ratios.end());
    std::printf("game / tmux server (less idle), %d runs: median %.2f, range %.2f-%.2f\n", runs,
                ratios[ratios.size() / 2], ratios.front(), ratios.back());
    return 0;
}
