// Pseudo-terminals for the measuring programs: one of 80 x 25, the built game
// started on one as a player's shell would start it, and reading what the
// game draws.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorskala::bench {

inline std::int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A pseudo-terminal of 80 x 25; closed with the object.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) master = slave = -1;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    bool ok() const { return master >= 0; }

    // Reads what has arrived (waiting at most `timeoutMs` for the first
    // byte), appending it to `keep` if given. The bytes read.
    std::size_t drain(std::string* keep = nullptr, int timeoutMs = 0) const {
        char buf[8192];
        std::size_t total = 0;
        for (int wait = timeoutMs;; wait = 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, wait) <= 0) return total;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return total;
            total += static_cast<std::size_t>(n);
            if (keep) keep->append(buf, static_cast<std::size_t>(n));
        }
    }
    // Reads until `text` has been seen in `screen` (what was read before
    // included), at most `timeoutMs`. True if it was.
    bool await(std::string& screen, std::string_view text, int timeoutMs) const {
        const std::int64_t until = monotonicNanos() + std::int64_t{timeoutMs} * 1'000'000;
        while (screen.find(text) == std::string::npos) {
            std::int64_t left = (until - monotonicNanos()) / 1'000'000;
            if (left < 0) return false;
            drain(&screen, static_cast<int>(left) + 1);
        }
        return true;
    }
    void send(std::string_view bytes) const {
        [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size());
    }
};

// The built game on `pty`, its controlling terminal, with a UTF-8 locale and
// TERM=xterm-256color, plus `env` ("NAME=value").
// The games the benchmarks start keep their journals here, never in the
// user's home; removed when the benchmark ends.
inline const std::string& benchStateHome() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vorskala_state_" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static Folder folder;
    static const std::string path = folder.path.string();
    return path;
}

inline pid_t startGame(const char* binary, const Pty& pty, const std::vector<std::string>& env = {},
                       const std::vector<std::string>& args = {}) {
    const std::string& state = benchStateHome();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(pty.slave, TIOCSCTTY, 0);
        dup2(pty.slave, 0);
        dup2(pty.slave, 1);
        dup2(pty.slave, 2);
        close(pty.master);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(binary)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary, argv.data());
        _exit(127);
    }
    return pid;
}

// Ends the game by `sig` (SIGTERM: as closing a window would) and reaps it.
inline void stopGame(pid_t pid, const Pty& pty, int sig = SIGTERM) {
    kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) pty.drain(nullptr, 10);
}

// A home of its own whose .asoundrc makes ALSA's default device the null
// device, for a game started with `env()`: its speaker then opens a device
// on any machine. Removed with the object.
class NullSoundHome {
public:
    NullSoundHome()
        : home_(std::filesystem::temp_directory_path() / ("vorskala_home_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(home_);
        std::ofstream(home_ / ".asoundrc") << "pcm.!default { type null }\n";
    }
    ~NullSoundHome() { std::filesystem::remove_all(home_); }
    std::vector<std::string> env() const { return {"HOME=" + home_.string()}; }

private:
    std::filesystem::path home_;
};

// The command line of a program that measures the built game:
// --binary PATH and one more option with a number, `option`.
struct GameArgs {
    const char* binary = nullptr;
    double value;
    // Leaves the program with a usage line if --binary is missing.
    GameArgs(int argc, char** argv, const char* program, std::string_view option, double fallback) : value(fallback) {
        for (int i = 1; i + 1 < argc; i += 2) {
            if (std::string_view(argv[i]) == "--binary") binary = argv[i + 1];
            else if (argv[i] == option) value = std::atof(argv[i + 1]);
        }
        if (!binary) {
            std::fprintf(stderr, "usage: %s --binary PATH-TO-VORSKALA [%s N]\n", program, std::string(option).c_str());
            std::exit(2);
        }
    }
};

// Median, 99th percentile and maximum of samples (sorted in place).
struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};

inline Percentiles percentiles(std::vector<double>& v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))]; };
    return {at(0.50), at(0.99), v.back()};
}

}  // namespace vorskala::bench
