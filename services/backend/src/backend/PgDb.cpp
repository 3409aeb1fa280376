/*
 * Wraps one libpq connection: Connect opens it, Query prepares each distinct SQL text once and
 * runs it with text parameters, and Exec sends fixed SQL directly. A failed statement becomes an
 * Error whose message starts with the SQLSTATE, which PgSqlState reads back; rows come back in a
 * PgResult that owns them. prepared_ mirrors what the server session holds, so it must be emptied
 * whenever the session is replaced. Nothing here locks, so calls on one PgDb must not overlap.
 */
#include "backend/PgDb.h"

#include <spdlog/spdlog.h>

#include "backend/Crypto.h"

namespace vantor::backend {
namespace {

// Errors carry their SQLSTATE in front so callers can tell a conflict from a failure.
constexpr std::string_view kStateTag = "sqlstate ";

// Call it before PQclear(result), which frees the texts read here. Without a result the
// connection's own message is used and the state is "none".
Error QueryError(PGconn* conn, PGresult* result, std::string_view what) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    std::string text = std::string(kStateTag) + (state != nullptr ? state : "none") + ": " + std::string(what) + ": " + message;
    return Error{ErrorKind::Internal, std::move(text)};
}

}  // namespace

std::string PgResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

// libpq gives a NULL as an empty string, on which std::stoll throws, so only non-null integer
// columns may be read with it.
std::int64_t PgResult::Int(int row, int column) const { return std::stoll(PQgetvalue(result_.get(), row, column)); }

bool PgResult::Bool(int row, int column) const { return PQgetvalue(result_.get(), row, column)[0] == 't'; }

// The text \x4142 gives "AB". Text without the \x prefix, or hex that FromHex refuses, gives an
// empty string, which looks the same as an empty value.
std::string PgResult::Bytes(int row, int column) const {
    std::string text = Text(row, column);
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') return {};
    return FromHex(std::string_view(text).substr(2)).value_or(std::string());
}

std::string PgBytea(std::string_view bytes) {
    return "\\x" + ToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Relies on QueryError's layout: in "sqlstate 23505: query failed: ..." the tag takes 9 characters
// and the first colon is at index 14, leaving "23505".
std::string PgSqlState(const Error& error) {
    if (error.message.rfind(kStateTag, 0) != 0) return "";
    auto end = error.message.find(':');
    return error.message.substr(kStateTag.size(), end - kStateTag.size());
}

Result<std::unique_ptr<PgDb>> PgDb::Connect(const std::string& uri) {
    // expand_dbname lets "dbname" be a whole connection string or URI. Keys before it are
    // defaults the URI may change: TCP keepalives, so a connection that died silently (the
    // follower's, which only ever waits) is noticed within about a minute. Keys after it
    // set what the service relies on whatever the URI says.
    const char* keys[] = {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {"1", "30", "10", "3", uri.c_str(), "UTF8", "vantor-backend", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (conn == nullptr) return Error{ErrorKind::Internal, "cannot allocate a PostgreSQL connection"};
    // Owned before the status check, since libpq returns an object even for a failed connection
    // and it must still go to PQfinish.
    std::unique_ptr<PgDb> db(new PgDb(conn));
    // The server's notices (e.g. "already exists, skipping") go to the debug log, not stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char* message) { spdlog::debug("postgresql notice=\"{}\"", message); }, nullptr);
    if (PQstatus(conn) != CONNECTION_OK)
        return Error{ErrorKind::Internal, "cannot connect to PostgreSQL: " + db->LastError()};
    return db;
}

std::string PgDb::LastError() const {
    std::string message = PQerrorMessage(conn_.get());
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

bool PgDb::Reset() {
    prepared_.clear();
    PQreset(conn_.get());
    return Healthy();
}

Result<PgResult> PgDb::Query(const char* sql, const std::vector<std::string>& params) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        // prepared_ only grows until Reset, so its size gives unused names: s0, s1 and so on. A
        // failed prepare adds no entry, and the next call tries again.
        std::string name = "s" + std::to_string(prepared_.size());
        PGresult* prepared = PQprepare(conn_.get(), name.c_str(), sql, 0, nullptr);
        if (prepared == nullptr || PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            Error error = QueryError(conn_.get(), prepared, "cannot prepare a statement");
            PQclear(prepared);
            return error;
        }
        PQclear(prepared);
        found = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    // The pointers borrow from params, and a text parameter ends at its first zero byte, so binary
    // values must go through PgBytea.
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* result = PQexecPrepared(conn_.get(), found->second.c_str(), static_cast<int>(values.size()),
                                      values.data(), nullptr, nullptr, 0);
    ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        Error error = QueryError(conn_.get(), result, "query failed");
        PQclear(result);
        return error;
    }
    return PgResult(result);
}

Status PgDb::Exec(const char* sql) {
    // With several statements PQexec stops at the first failure and returns only the last result,
    // so this one status covers them all.
    PGresult* result = PQexec(conn_.get(), sql);
    ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        Error error = QueryError(conn_.get(), result, "statement failed");
        PQclear(result);
        return error;
    }
    PQclear(result);
    return Ok();
}

}  // namespace vantor::backend
