// The CPU a player costs while the game waits: once for the real terminal's
// nextKey with a long deadline on a pseudo-terminal opened here, once for the
// built game itself sitting at its name prompt in a pseudo-terminal.
//
//   bench_wait_cpu [--seconds N] [--binary PATH-TO-VORSKALA]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/posix/system_clock.h"
#include "console/tty/tty_terminal.h"
#include "perf_pty.h"

namespace {

using namespace vorskala;

// User plus system time of the whole process, all its threads together, so work a helper thread
// does during a wait is counted too. Only the difference of two readings means anything here.
double cpuSecondsOfSelf() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// CPU time of every thread of a process, in seconds: the scheduler's
// nanosecond count where the kernel keeps it, else utime + stime in ticks.
double cpuSecondsOf(pid_t pid) {
    double total = 0;
    // Tells a readable count of zero from no count at all; only the latter falls through to the
    // tick counts.
    bool any = false;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            unsigned long long ns = 0;
            if (f >> ns) {
                total += static_cast<double>(ns) / 1e9;
                any = true;
            }
        }
        closedir(d);
    }
    if (any) return total;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    // The second field, the command name in parentheses, may itself hold spaces or ')'. Reading
    // therefore starts two characters past the last ')', at field 3, the state letter.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // i is the field's number in the stat line, starting at 3 because two fields were cut off; 14
    // is utime and 15 is stime.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // At 100 ticks a second, 30 + 20 ticks give 0.5 s, and nothing finer than 0.01 s shows.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void inProcess(double seconds) {
    bench::Pty pty;
    if (!pty.ok()) {
        std::puts("backend wait: no pseudo-terminal");
        return;
    }
    SystemClock clock;
    TtyTerminal t(pty.slave, pty.slave, clock, TtyTerminal::Options{false, false});
    t.start();
    Screen s;
    s.printText("Anna nimesi: ");
    s.setCursorVisible(true);
    t.present(s);
    // Empties the pseudo-terminal of the start-up and prompt output before the first reading, so
    // that setting up and drawing stay out of the figure.
    pty.drain();
    double cpu0 = cpuSecondsOfSelf();
    auto wall0 = std::chrono::steady_clock::now();
    // The deadline is a point on the clock, not a length: 10 s becomes now + 10'000'000'000 ns.
    // Nothing is typed at the other end, so the call should run to its deadline.
    auto key = t.nextKey(clock.now() + static_cast<Nanos>(seconds * 1e9));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double cpu = cpuSecondsOfSelf() - cpu0;
    t.restore();
    std::printf("backend nextKey, %.1f s deadline: %s after %.3f s, CPU %.6f s = %.5f %% of a core\n", seconds,
                key ? "a key" : "no key", wall, cpu, 100.0 * cpu / wall);
}

void realGame(const char* binary, double seconds) {
    bench::Pty pty;
    if (!pty.ok()) {
        std::puts("game wait: no pseudo-terminal");
        return;
    }
    pid_t pid = bench::startGame(binary, pty);
    std::string screen;
    // Takes the difference of two readings around the wait, and keeps reading the game's output
    // meanwhile so that a full pseudo-terminal cannot block it.
    auto measure = [&](const char* what) {
        double cpu0 = cpuSecondsOf(pid);
        auto wall0 = std::chrono::steady_clock::now();
        auto until = wall0 + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            // The cast cuts to whole milliseconds; with 0.4 ms left it gives 0, and the added 1
            // keeps the loop from spinning through the rest.
            pty.drain(nullptr, static_cast<int>(left.count()) + 1);
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        double cpu = cpuSecondsOf(pid) - cpu0;
        std::printf("the game %s for %.3f s: CPU %.6f s = %.5f %% of a core\n", what, wall, cpu, 100.0 * cpu / wall);
    };
    if (!pty.await(screen, "Anna nimesi:", 5000)) {
        std::printf("game wait: %s did not show its name prompt\n", binary);
        bench::stopGame(pid, pty, SIGKILL);
        return;
    }
    // No earlier reading is subtracted, so this is everything since the process began.
    std::printf("the game started up in %.6f s of CPU\n", cpuSecondsOf(pid));
    measure("at its name prompt");
    pty.send("Matti\r");
    // Down cuts the pauses up to the first intro page, whose pause is 20 s.
    bool onPage = false;
    for (int i = 0; i < 50 && !onPage; ++i) {
        pty.send("\x1b[B");
        onPage = pty.await(screen, "Heräsit", 100);
    }
    // The default 10 s fits inside the pause; from 20 s on, the figure would include what the game
    // does after it.
    if (onPage) measure("in the first intro page's 20-second pause");
    bench::stopGame(pid, pty);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    const char* binary = nullptr;
    // Options come in pairs: an unknown name is skipped with its value, and a last word without a
    // partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--binary") == 0) binary = argv[i + 1];
    }
    inProcess(seconds);
    if (binary) realGame(binary, seconds);
    return 0;
}
