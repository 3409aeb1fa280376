// vantor-bot: plays online battles with the game's own headless clients (the computer in the
// player's seat, paced like a person) through a backend and a room server, and prints one
// JSON line with what came of them. It drives the soak and load tests.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bot/MatchTally.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This is the type the language lets a signal handler write. The handler does nothing else; the
// main loop tests the flag on each pass.
volatile sig_atomic_t gInterrupted = 0;
extern "C" void OnSignal(int) { gInterrupted = 1; }

// One child process and the parent's ends of its two pipes. A descriptor goes back to -1 when it
// is closed, so it is closed once. AskToStop sets stopAsked; exited and status are filled in when
// the main loop reaps the process, after which pid must not be used again.
struct Client {
    int index = 0;
    pid_t pid = -1;
    int input = -1;   // its standard input: closing it asks the client to leave
    int output = -1;  // its standard output: one JSON line per seat
    fs::path folder;
    std::string buffered;
    bool stopAsked = false;
    bool exited = false;
    int status = 0;
};

// The game next to this executable (both are built into the same folder).
fs::path DefaultGame() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the bare name is taken relative to the current folder; neither
    // access nor execv searches PATH.
    return ec ? fs::path("vantor") : self.parent_path() / "vantor";
}

std::optional<Client> Start(int index, const fs::path& game, const fs::path& folder, const std::vector<std::string>& gameArgs) {
    Client client;
    client.index = index;
    client.folder = folder;
    // This also makes the client's own folder, in which the child opens log.txt.
    fs::create_directories(folder / "data");
    int in[2], out[2];
    // Close-on-exec keeps these ends out of clients started later. One that inherited the write
    // end of this client's input would hold it open, and closing it in the parent would no longer
    // reach the client as end of file.
    if (pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return std::nullopt;
    }
    // Built before fork: the child only makes async-signal-safe calls until exec.
    std::vector<std::string> args{game.string(), "--headless", "--paced", "--autoplay", "online",
                                  "--data-dir", (folder / "data").string()};
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must not change from here to the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (folder / "log.txt").string();
    client.pid = fork();
    if (client.pid < 0) return std::nullopt;
    if (client.pid == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so standard input and
        // output survive the exec while the original descriptors close.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (logFd >= 0) dup2(logFd, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only if the exec failed. _exit skips exit handlers and stdio flushing, which
        // would act on the state copied from the parent. The parent reports this as "exit code
        // 127".
        _exit(127);
    }
    close(in[0]);
    // If the parent kept this write end open, reading the client's output would not come to an end
    // of file after the client exits.
    close(out[1]);
    client.input = in[1];
    client.output = out[0];
    return client;
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string LastLines(const fs::path& file, std::size_t count) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::move(line));
        // Keeps a sliding window of the last `count` lines, so a long log is not held in memory. A
        // file that cannot be opened gives empty text.
        if (lines.size() > count) lines.erase(lines.begin());
    }
    std::string text;
    for (const std::string& l : lines) text += "    " + l + "\n";
    return text;
}

// Reads what a client has written; whole lines go to the tally. False at end of file.
bool Drain(Client& client, vantor::bot::MatchTally& tally) {
    char chunk[4096];
    // One read per call, on a blocking pipe: callers come here after poll has reported the
    // descriptor or after the client has exited.
    const ssize_t n = read(client.output, chunk, sizeof chunk);
    // An interrupted read is not the end of the output, so the caller keeps the descriptor open
    // and tries again.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    client.buffered.append(chunk, static_cast<std::size_t>(n));
    // A read can stop in the middle of a line or bring several. If one read ends at {"a": and the
    // next brings 1} with its newline, the tally gets a single whole line; an unfinished rest
    // stays in `buffered`.
    for (std::size_t end; (end = client.buffered.find('\n')) != std::string::npos;) {
        const std::string line = client.buffered.substr(0, end);
        client.buffered.erase(0, end + 1);
        if (line.empty()) continue;
        std::fprintf(stderr, "vantor-bot: client %d: %s\n", client.index, line.c_str());
        tally.Line(client.index, line);
    }
    return true;
}

void AskToStop(Client& client) {
    if (client.stopAsked) return;
    // The flag makes repeated requests harmless and tells the reaping step that a clean exit is
    // now expected.
    client.stopAsked = true;
    if (client.input >= 0) close(client.input);
    client.input = -1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "vantor-bot: runs C headless game clients, each with its own guest account and data folder, that press the "
        "online battle button, play their battles to the end with the computer's aim at a person's pace and search "
        "again, until N matches have been played in all. Prints one JSON line:\n"
        "  {\"battles\":…,\"online\":…,\"botFallbacks\":…,\"draws\":…,\"disagreements\":…,\"errors\":…}\n"
        "online: matches between two of its clients through the room server (each counted once); botFallbacks: "
        "matches where the computer stood in for the opponent; disagreements: online matches whose two seats ended "
        "with different scores or winners; errors: error lines, clients that died, online seats left without their "
        "other half, the time limit. Exit code 0 when errors and disagreements are both 0, 1 otherwise, 2 for bad "
        "arguments."};
    std::string backend, realtime;
    int battles = 2;
    int concurrency = 2;
    int coins = 100000;
    double timeoutSeconds = 1800;
    double graceSeconds = 30;
    std::optional<fs::path> game;
    bool keep = false;
    cli.add_option("--backend", backend, "address of the backend (e.g. http://127.0.0.1:8080)")->required();
    cli.add_option("--realtime", realtime, "address of the room server (e.g. ws://127.0.0.1:9000)")->required();
    cli.add_option("--battles", battles, "matches to play in all (default 2)")->check(CLI::PositiveNumber);
    cli.add_option("--concurrency", concurrency, "clients playing at once (default 2; an even number lets all meet)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--coins", coins, "each client's coins at start, so stakes never run out (default 100000)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--timeout", timeoutSeconds, "give up after this many seconds, counting an error (default 1800)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--grace", graceSeconds,
                   "once enough matches are done, seconds to wait for the other half of matches in flight (default 30)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--game", game, "the game executable (default: vantor next to this program)");
    cli.add_flag("--keep", keep, "keep the clients' data folders and logs (their folder is printed)");
    CLI11_PARSE(cli, argc, argv);

    const fs::path gamePath = game ? *game : DefaultGame();
    // Tested up front, so a wrong path ends the run with code 2 instead of every client failing at
    // its exec.
    if (access(gamePath.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vantor-bot: no game executable at %s (use --game PATH)\n", gamePath.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "vantor-bot-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so the path is taken from
    // `pattern` only afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("vantor-bot: temporary folder");
        return 2;
    }
    const fs::path root = pattern;

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // If the reader of stdout or stderr goes away, writing then returns an error instead of
    // killing this program while its clients run. An ignored signal stays ignored across exec, so
    // the clients inherit this.
    signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> gameArgs{"--start-coins", std::to_string(coins), "--backend", backend, "--realtime", realtime};
    vantor::bot::MatchTally tally;
    std::vector<Client> clients;
    const auto begin = Clock::now();
    const auto deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // The clients boot alike, so starting them half a second apart spaces their searches so.
    constexpr auto kStagger = std::chrono::milliseconds(500);
    // Set once, on the first pass that sees enough battles; the grace period is counted from it.
    std::optional<Clock::time_point> enoughAt;
    bool stopping = false;
    std::optional<Clock::time_point> stopAt;

    // Each pass starts at most one client, decides whether to stop, waits briefly for output and
    // then reaps clients that have exited. Stopping takes many passes, since output must still be
    // read while the clients leave.
    for (;;) {
        const auto now = Clock::now();
        // Client number i starts no sooner than i times 500 ms after the beginning, so the fourth
        // one waits at least 1.5 s.
        if (!stopping && static_cast<int>(clients.size()) < concurrency && now >= begin + kStagger * clients.size()) {
            const int index = static_cast<int>(clients.size());
            if (auto started = Start(index, gamePath, root / ("client-" + std::to_string(index)), gameArgs)) {
                clients.push_back(std::move(*started));
            } else {
                tally.Error("could not start client " + std::to_string(index));
                // Lowers the target to the clients already started, so no further start is tried
                // and the allGone test can still come true. If the very first one fails this
                // becomes 0, which ends the run below.
                concurrency = index;
            }
        }
        // Enough matches: let the matches whose first seat is in finish, then stop everyone.
        if (!stopping) {
            if (tally.battles() >= battles && !enoughAt) enoughAt = now;
            // With no seat waiting the grace is over at once; otherwise it lasts until the last
            // waiting seat is paired or graceSeconds have passed.
            const bool graceOver = enoughAt && (tally.unpaired() == 0 ||
                                                now - *enoughAt >= std::chrono::duration<double>(graceSeconds));
            // Counts only once the full number has been started, or an early exit of the first
            // client would end the run before the second was due.
            bool allGone = !clients.empty() && static_cast<int>(clients.size()) == concurrency;
            for (const Client& c : clients) allGone = allGone && c.exited;
            // A run that has its matches and is past its grace on this same pass is not charged
            // with a timeout.
            if (now >= deadline && !graceOver) tally.Error("the run did not finish within --timeout");
            if (graceOver || now >= deadline || gInterrupted || allGone || concurrency == 0) {
                if (gInterrupted) tally.Error("interrupted");
                stopping = true;
                stopAt = now;
                for (Client& c : clients) AskToStop(c);
            }
        }
        if (stopping) {
            bool allDone = true;
            for (Client& c : clients) {
                // Skipping reaped clients keeps the kill below away from a process number the
                // system may have given to another process.
                if (c.exited) continue;
                allDone = false;
                // A client that does not leave within 15 s of being asked is stopped hard.
                if (now - *stopAt > std::chrono::seconds(15)) kill(c.pid, SIGKILL);
            }
            // Leaves only when every client has been reaped, so no child outlives the loop. With
            // no clients at all this holds immediately.
            if (allDone) break;
        }

        std::vector<pollfd> fds;
        // Pointers into `clients` stay valid for this pass, because the vector grows only at the
        // top of the loop.
        std::vector<Client*> polled;
        for (Client& c : clients)
            if (c.output >= 0) {
                fds.push_back({c.output, POLLIN, 0});
                polled.push_back(&c);
            }
        // The 100 ms limit bounds how long a due start, a deadline or an exit can go unnoticed
        // when no client writes.
        if (!fds.empty()) poll(fds.data(), fds.size(), 100);
        else std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // revents was set to 0 above, so after a timeout or an interrupted poll nothing is
            // read. A hang-up is handled like data, since the pipe may still hold lines; Drain
            // reports the real end.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Client& c = *polled[i];
            if (!Drain(c, tally)) {
                close(c.output);
                c.output = -1;
            }
        }
        for (Client& c : clients) {
            if (c.exited) continue;
            int status = 0;
            // WNOHANG returns 0 while the client is still running, so this does not block the
            // others.
            if (waitpid(c.pid, &status, WNOHANG) != c.pid) continue;
            // What is still in the pipe came before the end.
            while (c.output >= 0 && Drain(c, tally)) {
            }
            if (c.output >= 0) close(c.output);
            c.output = -1;
            if (c.input >= 0) close(c.input);
            c.input = -1;
            c.exited = true;
            c.status = status;
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // Leaving unasked counts as a death even with exit code 0, and so does a client that
            // was asked but failed or had to be killed.
            if (!c.stopAsked || !clean) {
                tally.ClientDied(c.index, Describe(status));
                std::fprintf(stderr, "vantor-bot: client %d ended (%s); the end of its log:\n%s", c.index,
                             Describe(status).c_str(), LastLines(c.folder / "log.txt", 15).c_str());
            }
        }
    }

    // Taken after every client has been reaped and its output read, so a seat still waiting now
    // has no partner to come.
    const vantor::bot::Summary summary = tally.Finish();
    for (const std::string& fault : tally.faults()) std::fprintf(stderr, "vantor-bot: %s\n", fault.c_str());
    if (tally.unpaired() > 0)
        std::fprintf(stderr, "vantor-bot: %zu online seat(s) left without the other half of their match\n", tally.unpaired());
    // Standard output carries this one line; faults and progress go to stderr, so a calling script
    // can parse stdout directly.
    std::printf("%s\n", summary.Json().c_str());
    std::fflush(stdout);
    // Passing an error code keeps a failed clean-up from throwing, so it does not change the exit
    // code.
    std::error_code ec;
    if (keep)
        std::fprintf(stderr, "vantor-bot: the clients' folders are kept in %s\n", root.c_str());
    else
        fs::remove_all(root, ec);
    return summary.errors == 0 && summary.disagreements == 0 ? 0 : 1;
}
