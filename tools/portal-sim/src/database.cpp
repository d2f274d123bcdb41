/*
 * Puts SQLite connections and prepared statements under C++ ownership, with failures to open,
 * prepare, bind or step thrown as DatabaseError. A Database hands out a Statement, whose
 * parameters are bound before step() is called, and whose columns are read while step() returns
 * true. Statements keep the connection's raw handle, so they must be destroyed before their
 * Database.
 */
#include "database.h"

#include <sqlite3.h>

Statement::Statement(sqlite3 *db, std::string_view sql)
    : m_db(db)
{
    const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr);
    if (code != SQLITE_OK) {
        throw DatabaseError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_statement(other.m_statement)
{
    // Clearing the source leaves one owner. Its destructor then finalizes a null pointer, which
    // SQLite ignores, instead of releasing the statement twice.
    other.m_statement = nullptr;
}

// True means a row is ready to read, false that the statement has finished; anything else, such as
// a constraint violation, throws.
bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError(std::string("statement failed: ") + sqlite3_errmsg(m_db));
}

std::int64_t Statement::integer(int column) const
{
    // Columns count from 0, whereas the bind functions count parameters from 1.
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its size because this call may convert the value, and the byte
    // count must describe the converted form. NULL reads as an empty string; isNull() tells the
    // two apart.
    const auto *bytes = sqlite3_column_text(m_statement, column);
    if (bytes == nullptr) {
        return {};
    }
    return { reinterpret_cast<const char *>(bytes), static_cast<size_t>(sqlite3_column_bytes(m_statement, column)) };
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

void Statement::bindInteger(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void Statement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
}

void Statement::bindText(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
    // before step().
    check(sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

void Statement::check(int code) const
{
    if (code != SQLITE_OK) {
        throw DatabaseError(std::string("cannot bind value: ") + sqlite3_errmsg(m_db));
    }
}

Database::Database(const std::string &path)
{
    const int code = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually provides a handle even when opening fails. The message is read from it
        // before closing, and it is closed here because the destructor does not run when a
        // constructor throws.
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DatabaseError("cannot open database " + path + ": " + reason);
    }
    // SQLite sets foreign key enforcement per connection, so it has to be requested at every
    // opening.
    execute("PRAGMA foreign_keys = ON");
    // The state is a convenience for demos and tests: favour quick writes over durability on power loss.
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
}

Database::~Database()
{
    sqlite3_close(m_db);
}

Statement Database::prepare(std::string_view sql)
{
    return { m_db, sql };
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}
