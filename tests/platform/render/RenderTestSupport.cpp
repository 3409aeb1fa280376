/*
 * Starts a private X server, runs programs with a time limit while collecting what they print, and
 * measures colours in the pictures they leave. PrivateDisplay writes the display and the SDL
 * settings into this process's own environment, and RunProcess passes that environment on to its
 * children, so a test that opens a window must call PrivateDisplay first. The colour helpers hold
 * no state and work on an image already loaded.
 */
#include "RenderTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/app/SanitizerSupport.h"

VANTOR_DEFINE_LEAK_SUPPRESSIONS()

namespace vantor::test {

namespace {

// Owns the server process from start to exit. After construction either display or error is
// filled, never both.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    std::string error;

    Xvfb() {
        // The server writes its display number into this pipe.
        int fds[2];
        if (pipe(fds) != 0) {
            error = "pipe failed";
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test must not leave a server behind
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            // -displayfd lets the server pick a free display number, so parallel test
            // processes never fight over one.
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x2048x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            // Reached only if execlp fails. _exit leaves out the exit handlers and static
            // destructors copied from the test process.
            _exit(127);
        }
        // With this end still open here, a server that died would never show as end of file, and
        // the loop below would wait out its 20 seconds.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Short waits let the loop check the deadline even when nothing arrives.
            if (poll(&p, 1, 200) <= 0) continue;
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) break;
            if (c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start (is the xvfb package installed?)";
            return;
        }
        // The server sends its number and a newline, so "99\n" becomes ":99".
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        // Our server, with Mesa's software renderer, even on a Wayland desktop with a GPU.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // No sound card on test machines; SDL's dummy driver keeps the mixer honest.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    ~Xvfb() {
        // The check matters: kill with a pid of -1 would signal every process this user may
        // signal. Waiting afterwards leaves no zombie.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

const std::string& PrivateDisplay(std::string* error) {
    // Started on the first call and shared until the process exits. A failed start is remembered
    // too and not tried again.
    static Xvfb server;
    if (error) *error = server.error;
    return server.display;
}

ProcessResult RunProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         double timeoutSeconds) {
    ProcessResult result;
    int out[2], err[2];
    if (args.empty() || pipe(out) != 0) return result;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // An empty value removes the variable. This runs after the fork, so the test's own
        // environment stays as it was.
        for (const auto& [k, v] : env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so the first argument must be a path to the program.
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Reads must not block: waiting on one quiet stream while the other's pipe fills up would
    // stall the child and this loop together.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    // Both streams into `output` in arrival order, and each on its own.
    auto drain = [&] {
        char buffer[4096];
        for (auto [fd, own] : {std::pair{out[0], &result.standardOutput}, std::pair{err[0], &result.standardError}})
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                own->append(buffer, static_cast<std::size_t>(n));
                result.output.append(buffer, static_cast<std::size_t>(n));
            }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    bool done = false;
    while (!done) {
        pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // Wakes at least every 50 ms to check for the child's exit and the deadline.
        poll(p, 2, 50);
        drain();
        if (waitpid(pid, &status, WNOHANG) == pid) done = true;
        if (!done && std::chrono::steady_clock::now() > deadline) {
            // The child is reaped here as well, and exitCode is left at its initial value.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.output += "\n[killed after the timeout]";
            close(out[0]);
            close(err[0]);
            return result;
        }
    }
    // The child may have written between the last drain and its exit, and that output is still in
    // the pipes.
    drain();
    close(out[0]);
    close(err[0]);
    // A child ended by a signal has no exit status and gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::filesystem::path GameExecutable() {
#ifdef VANTOR_EXECUTABLE
    return VANTOR_EXECUTABLE;
#else
    // build/<preset>/tests/test_render next to build/<preset>/src/vantor.
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "src" / "vantor";
#endif
}

float Rgb::hue() const {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    // Nearly grey colours have no meaningful hue, and -1 marks them.
    if (d < 0.05f) return -1;
    float h;
    if (mx == r)
        h = std::fmod((g - b) / d, 6.0f);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // Each sixth of the circle is 60 degrees. For (1, 0, 0.5) h is -0.5, which makes -30 and wraps
    // to 330.
    h *= 60;
    return h < 0 ? h + 360 : h;
}

Rgb PixelAt(const RgbaImage& image, int x, int y) {
    // Points outside the picture read the nearest edge pixel, so callers may sample across the
    // border.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Averages a square of 2r + 1 pixels a side, nine for r = 1; r must not be negative. Near the
// border the edge pixels count more than once.
Rgb MeanAround(const RgbaImage& image, int x, int y, int r) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const Rgb p = PixelAt(image, x + dx, y + dy);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++n;
        }
    return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
}

float HueDistance(float a, float b) {
    // Goes the short way round the circle: 350 and 10 differ by 340, so the result is 20. The -1
    // for grey gets no special treatment here.
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

void KeepScreenshot(const std::filesystem::path& file, const std::string& name) {
    // Errors end up here and are dropped, so a picture that cannot be copied does not fail the
    // test.
    std::error_code ec;
    const std::filesystem::path dir(VANTOR_ARTEFACT_DIR);
    std::filesystem::create_directories(dir, ec);
    std::filesystem::copy_file(file, dir / (name + ".png"), std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace vantor::test
