#pragma once
// A throwaway PostgreSQL server for the tests: initdb and postgres from the installed
// PostgreSQL, in a temporary folder, listening only on a unix socket in that folder. As root
// it runs as the system user "vantor-test" (made if missing), since PostgreSQL refuses root.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vantor::backend::testing {

class PostgresServer {
public:
    // Starts one; nullptr with the reason in why when PostgreSQL is not installed. Throws when
    // it is installed but will not start (that is a failure, not a skip).
    static std::unique_ptr<PostgresServer> Start(std::string& why);
    // Stops the server (immediately, it is throwaway) and removes its folder.
    ~PostgresServer();

    // A new empty database; returns its libpq connection string.
    std::string CreateDatabase();
    // Runs SQL without parameters in the given database (fixture set-up only).
    void Exec(const std::string& conninfo, const std::string& sql);

private:
    PostgresServer() = default;
    std::string Conninfo(const std::string& database) const;

    std::filesystem::path folder_;
    pid_t postmaster_ = -1;
    int nextDatabase_ = 0;
};

// The server shared by one test process: started on first use, stopped at exit (also when
// tests failed). nullptr with the reason when PostgreSQL is not installed.
PostgresServer* SharedPostgres(std::string& why);

}  // namespace vantor::backend::testing
