#pragma once
// A thin owner of one SQLite connection with cached prepared statements. Every value goes
// in through a bind: no SQL is ever built from request text.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backend/Result.h"

namespace vantor::backend {

class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets and clears bindings so a cached statement starts clean.
    Statement& Reset();
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, const void* data, std::size_t size);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }

    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* stmt_;
};

class SqliteDb {
public:
    // Opens (creating if asked) the file with WAL and full sync on commit.
    static Result<std::unique_ptr<SqliteDb>> Open(const std::string& path, bool create);
    ~SqliteDb();

    // Cached by the SQL text, which must be a literal of the caller.
    Result<Statement*> Prepare(std::string_view sql);
    Status Exec(const char* sql);
    // Resets every cached statement: a statement left on a row keeps its read transaction.
    void ResetAll();
    std::string LastError() const { return sqlite3_errmsg(db_); }
    std::int64_t Changes() const { return sqlite3_changes64(db_); }

private:
    explicit SqliteDb(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace vantor::backend
