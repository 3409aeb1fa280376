#pragma once
// A thin owner of one PostgreSQL connection (libpq) with statements prepared once per
// connection. Every value goes in as a parameter: no SQL is ever built from request text.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/Result.h"

namespace vantor::backend {

// One query's rows, in text form.
class PgResult {
public:
    explicit PgResult(PGresult* result) : result_(result, PQclear) {}
    int Rows() const { return PQntuples(result_.get()); }
    bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    std::string Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;
    bool Bool(int row, int column) const;
    // A bytea column, decoded from its hex text form.
    std::string Bytes(int row, int column) const;

private:
    std::shared_ptr<PGresult> result_;
};

// bytea goes in as its hex text form, so binary values (a ticket hash, text holding U+0000,
// which PostgreSQL text refuses) need no binary parameter format.
std::string PgBytea(std::string_view bytes);

class PgDb {
public:
    // uri: a libpq connection string or postgresql:// URI.
    static Result<std::unique_ptr<PgDb>> Connect(const std::string& uri);
    PgDb(const PgDb&) = delete;
    PgDb& operator=(const PgDb&) = delete;

    // Runs sql (a literal of the caller, prepared on first use) with text parameters.
    Result<PgResult> Query(const char* sql, const std::vector<std::string>& params = {});
    // Fixed SQL without parameters, possibly several statements (schema, transaction control).
    Status Exec(const char* sql);
    // Whether the connection still works; a broken one is dropped or reset by its owner.
    bool Healthy() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
    // Reconnects a broken connection; prepared statements go with the old one.
    bool Reset();
    PGconn* raw() { return conn_.get(); }
    std::string LastError() const;

private:
    explicit PgDb(PGconn* conn) : conn_(conn, PQfinish) {}

    std::unique_ptr<PGconn, void (*)(PGconn*)> conn_;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
};

// The SQLSTATE of a failed query ("23505" is a unique violation), "" when there was none.
std::string PgSqlState(const Error& error);

}  // namespace vantor::backend
