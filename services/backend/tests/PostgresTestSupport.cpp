/*
 * Runs a private PostgreSQL server for the test process and creates numbered databases on it. The
 * first SharedPostgres call starts it: the newest installed binaries are found, initdb fills a new
 * folder under /tmp, and postgres then runs as a child until the destructor stops it and deletes
 * the folder. Connections use a Unix socket in that folder, since TCP listening is switched off. A
 * missing installation yields null and a reason, while failures during setup throw.
 */
#include "PostgresTestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantor::backend::testing {
namespace {

constexpr const char* kTestUser = "vantor-test";
constexpr const char* kPort = "5432";  // only names the socket file inside our own folder

// The newest /usr/lib/postgresql/<version>/bin holding initdb and postgres; "" if none.
std::filesystem::path FindBinaries() {
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // result is an empty path.
    std::error_code ec;
    std::filesystem::path best;
    int bestVersion = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        std::filesystem::path bin = entry.path() / "bin";
        if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "postgres")) continue;
        // Compared as numbers, 16 beats 9; as text, "9" would win.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion) {
            bestVersion = version;
            best = bin;
        }
    }
    return best;
}

struct RunAs {
    uid_t uid = 0;
    gid_t gid = 0;
    bool change = false;
};

// As root, the unprivileged user to run PostgreSQL as, made on first need.
RunAs TestUser() {
    RunAs who;
    // PostgreSQL refuses to run as root, so only root needs another user; anyone else keeps their
    // own.
    if (geteuid() != 0) return who;
    if (getpwnam(kTestUser) == nullptr) {
        std::string command = std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kTestUser;
        // The second lookup accepts a user that another process created in the meantime, which
        // makes useradd fail.
        if (std::system(command.c_str()) != 0 && getpwnam(kTestUser) == nullptr)
            throw std::runtime_error("cannot create the system user vantor-test for PostgreSQL");
    }
    passwd* pw = getpwnam(kTestUser);
    who = {pw->pw_uid, pw->pw_gid, true};
    return who;
}

// Forks and execs argv as who, output to log. With dieWithUs the child gets SIGQUIT (an
// immediate PostgreSQL shutdown) should this process end without stopping it, a crash too.
pid_t Spawn(const std::vector<std::string>& args, const RunAs& who, const std::filesystem::path& log, bool dieWithUs) {
    // execv wants mutable pointers, and argv points into this copy, so it must stay unchanged
    // until the exec.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string logPath = log.string();
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened before the change of user, while the child still has the caller's rights.
        int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        if (who.change) {
            // The order matters: after setuid the process may no longer change its groups.
            if (setgroups(0, nullptr) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0) _exit(126);
        }
        // Set after the change of user, which would clear it.
        if (dieWithUs) {
            // Linux ties this signal to the thread that forked, so that thread must live as long
            // as the server.
            prctl(PR_SET_PDEATHSIG, SIGQUIT);
            // If the parent died before prctl took effect, no signal would come; a changed parent
            // pid reveals that.
            if (getppid() != parent) _exit(0);
        }
        execv(argv[0], argv.data());
        // Unlike exit, _exit skips the static destructors and stream buffers copied from the
        // parent.
        _exit(127);
    }
    return pid;
}

int RunToEnd(const std::vector<std::string>& args, const RunAs& who, const std::filesystem::path& log) {
    pid_t pid = Spawn(args, who, log, false);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::unique_ptr<PostgresServer> PostgresServer::Start(std::string& why) {
    std::filesystem::path bin = FindBinaries();
    if (bin.empty()) {
        why = "PostgreSQL is not installed (no /usr/lib/postgresql/<version>/bin/initdb); install the "
              "Debian package postgresql to run these tests";
        return nullptr;
    }
    RunAs who = TestUser();
    // Owned from here on, so a later throw still stops the server and removes the folder.
    std::unique_ptr<PostgresServer> server(new PostgresServer());
    // Short and fixed under /tmp: the socket's path must stay under 108 bytes.
    std::string pattern = "/tmp/vantor-pg-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    server->folder_ = pattern;
    // mkdtemp makes the folder accessible to its owner only, so the test user must own it.
    if (who.change && chown(pattern.c_str(), who.uid, who.gid) != 0)
        throw std::runtime_error("cannot hand the PostgreSQL folder to vantor-test");

    std::filesystem::path data = server->folder_ / "data";
    std::filesystem::path log = server->folder_ / "server.log";
    int status = RunToEnd({(bin / "initdb").string(), "-D", data.string(), "-U", "vantor", "-A", "trust", "-E", "UTF8",
                           "--locale=C", "--no-sync", "--no-instructions"},
                          who, server->folder_ / "initdb.log");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("initdb failed: " + ReadFile(server->folder_ / "initdb.log"));

    // fsync stays on: the tests mean to check a durable store, not a fast one.
    server->postmaster_ = Spawn({(bin / "postgres").string(), "-D", data.string(), "-k", server->folder_.string(), "-p",
                                 kPort, "-c", "listen_addresses=", "-c", "shared_buffers=16MB", "-c", "max_connections=200"},
                                who, log, true);
    std::string probe = server->Conninfo("postgres");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PQping(probe.c_str()) != PQPING_OK) {
        int exited = 0;
        // Notices a server that has already exited, so its log is reported at once and not after
        // 30 seconds.
        if (waitpid(server->postmaster_, &exited, WNOHANG) == server->postmaster_) {
            // The pid is reaped and may be reused, so the destructor must not signal it.
            server->postmaster_ = -1;
            throw std::runtime_error("postgres exited at start: " + ReadFile(log));
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("postgres did not start: " + ReadFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return server;
}

PostgresServer::~PostgresServer() {
    if (postmaster_ > 0) {
        kill(postmaster_, SIGQUIT);
        // Waits until the server is gone before its files are deleted.
        waitpid(postmaster_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresServer::Conninfo(const std::string& database) const {
    // libpq takes a host beginning with a slash as a socket folder, and the port completes the
    // socket's file name.
    return "host=" + folder_.string() + " port=" + kPort + " user=vantor dbname=" + database;
}

void PostgresServer::Exec(const std::string& conninfo, const std::string& sql) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string failure;
    if (PQstatus(conn) != CONNECTION_OK) {
        failure = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        // Statements such as SELECT return rows and others only a command status; both count as
        // success.
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            failure = PQresultErrorMessage(result);
        PQclear(result);
    }
    // Needed after a failed connect too. The message was copied first, because this frees libpq's
    // own.
    PQfinish(conn);
    if (!failure.empty()) throw std::runtime_error("\"" + sql + "\" failed: " + failure);
}

std::string PostgresServer::CreateDatabase() {
    std::string name = "test_" + std::to_string(++nextDatabase_);
    Exec(Conninfo("postgres"), "CREATE DATABASE " + name);
    return Conninfo(name);
}

PostgresServer* SharedPostgres(std::string& why) {
    // A static's destructor runs at a normal exit whatever the tests' outcome; a crash is
    // covered by the server's parent-death signal.
    static std::string reason;
    // Runs once, so later calls get the same server, or null with the same reason. If Start
    // throws, the next call tries again.
    static std::unique_ptr<PostgresServer> server = PostgresServer::Start(reason);
    why = reason;
    return server.get();
}

}  // namespace vantor::backend::testing
