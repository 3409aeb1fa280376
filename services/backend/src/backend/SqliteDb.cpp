/*
 * Wraps one SQLite connection and its statements, reporting failures as Result values or, for
 * Step, as SQLite's own code. Open configures the connection, Prepare hands out statements cached
 * by SQL text, and callers bind, step and read columns. The connection is opened without SQLite's
 * mutexes, so it and its statements belong to one thread at a time. Asking for the same SQL twice
 * gives the same Statement, reset, so the earlier use of it must be over.
 */
#include "backend/SqliteDb.h"

namespace vantor::backend {

Statement& Statement::Reset() {
    // sqlite3_reset alone keeps the old bindings, hence the second call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before Step.
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT);
    return *this;
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Result<std::unique_ptr<SqliteDb>> SqliteDb::Open(const std::string& path, bool create) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Owned before the check, because SQLite can hand back a handle even when opening fails, and
    // it still has to be closed.
    std::unique_ptr<SqliteDb> db(new SqliteDb(raw));
    if (rc != SQLITE_OK) return Error{ErrorKind::Internal, "cannot open database " + path + ": " + sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(raw, 1);
    // A reader may briefly meet the writer's checkpoint; wait rather than fail the request.
    sqlite3_busy_timeout(raw, 5000);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        if (auto status = db->Exec(pragma); !status) return status.error();
    }
    return db;
}

SqliteDb::~SqliteDb() {
    // Statements are finalized while the connection they belong to is still open.
    statements_.clear();
    sqlite3_close_v2(db_);
}

Result<Statement*> SqliteDb::Prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) return &it->second->Reset();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) return Error{ErrorKind::Internal, "cannot prepare statement: " + LastError()};
    auto owned = std::make_unique<Statement>(stmt);
    Statement* raw = owned.get();
    statements_.emplace(std::string(sql), std::move(owned));
    return raw;
}

void SqliteDb::ResetAll() {
    for (auto& [sql, stmt] : statements_) stmt->Reset();
}

Status SqliteDb::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return Ok();
    std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return Error{ErrorKind::Internal, std::string("database statement failed: ") + text};
}

}  // namespace vantor::backend
