#pragma once

// The SQLite connection that holds the portal's whole state. Every statement
// is prepared and bound; one mutex serialises the request threads, and each
// unit of work runs in a transaction so a failed request changes nothing.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    template<typename... Args> Statement &bindAll(const Args &...args)
    {
        int index = 1;
        (bindValue(index++, args), ...);
        return *this;
    }

    // True while a row is available; false once the statement is done.
    bool step();

    [[nodiscard]] std::int64_t integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] std::string text(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    template<typename T> void bindValue(int index, const T &value)
    {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            bindNull(index);
        } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
            bindInteger(index, static_cast<std::int64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            bindReal(index, static_cast<double>(value));
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            value ? bindText(index, *value) : bindNull(index);
        } else {
            bindText(index, std::string_view(value));
        }
    }
    void bindInteger(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindText(int index, std::string_view value);
    void bindNull(int index);
    void check(int code) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class Database
{
public:
    explicit Database(const std::string &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] Statement prepare(std::string_view sql);

    // Runs a statement that returns no rows; answers the number of rows changed.
    template<typename... Args> int execute(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        while (statement.step()) { }
        return changes();
    }

    // The first column of the first row, or nothing when there is no row.
    template<typename... Args> std::optional<std::int64_t> integer(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        if (!statement.step() || statement.isNull(0)) {
            return std::nullopt;
        }
        return statement.integer(0);
    }

    [[nodiscard]] std::int64_t lastInsertId() const;
    [[nodiscard]] int changes() const;

    // Holds the lock and a transaction around work; commits when it returns,
    // rolls back when it throws. Not reentrant: work must not call it again.
    template<typename Work> auto transaction(Work &&work)
    {
        std::scoped_lock lock(m_mutex);
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                execute("COMMIT");
            } else {
                auto result = work();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
};
