/*
 * Inline helpers between C++ values and SQLite columns: the bind functions fill a statement's
 * parameters, which SQLite counts from 1, and the readers take values from the current row, whose
 * columns count from 0.
 */
#pragma once

// Column conversions shared by the stores: instants as whole nanoseconds since 1970, so
// that every date, the distant past included, comes back exactly; optional values as
// NULL.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/Statement.h>

#include "core/shared/Date.hpp"

namespace morvane::SqliteColumns {

// An instant 1.5 s after the epoch gives 1500000000; one before the epoch gives a negative number.
inline std::int64_t fromDate(Date date)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
}

inline Date toDate(std::int64_t nanoseconds)
{
    // The cast is needed where Clock ticks in another unit; a remainder smaller than one tick is
    // cut toward zero.
    return Date(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// The bound text or blob must outlive the statement's execution.
inline void bindText(SQLite::Statement &statement, int index,
                     const std::optional<std::string> &value)
{
    if (value) {
        statement.bindNoCopy(index, *value);
    } else {
        statement.bind(index);
    }
}

inline void bindBlob(SQLite::Statement &statement, int index, const std::string &bytes)
{
    // An empty string is stored as a zero-length blob, not as NULL, because data() does not return
    // a null pointer.
    statement.bindNoCopy(index, static_cast<const void *>(bytes.data()),
                         static_cast<int>(bytes.size()));
}

inline void bindBlob(SQLite::Statement &statement, int index,
                     const std::optional<std::string> &bytes)
{
    if (bytes) {
        bindBlob(statement, index, *bytes);
    } else {
        statement.bind(index);
    }
}

inline void bindDate(SQLite::Statement &statement, int index, const std::optional<Date> &date)
{
    if (date) {
        statement.bind(index, fromDate(*date));
    } else {
        statement.bind(index);
    }
}

template <typename T>
void bindNumber(SQLite::Statement &statement, int index, const std::optional<T> &value)
{
    if (value) {
        statement.bind(index, *value);
    } else {
        // bind() with an index alone binds NULL.
        statement.bind(index);
    }
}

inline std::optional<std::string> text(SQLite::Statement &query, int index)
{
    // Without this check a NULL would come back as an empty string, and absent and empty could not
    // be told apart.
    if (query.isColumnNull(index)) {
        return std::nullopt;
    }
    return query.getColumn(index).getString();
}

// For columns that hold a value: SQLite reads NULL as the integer 0, which would come out here as
// the epoch. optionalDate() checks for that first.
inline Date date(SQLite::Statement &query, int index)
{
    return toDate(query.getColumn(index).getInt64());
}

inline std::optional<Date> optionalDate(SQLite::Statement &query, int index)
{
    if (query.isColumnNull(index)) {
        return std::nullopt;
    }
    return date(query, index);
}

inline std::optional<std::int64_t> optionalInteger(SQLite::Statement &query, int index)
{
    if (query.isColumnNull(index)) {
        return std::nullopt;
    }
    return query.getColumn(index).getInt64();
}

inline std::optional<double> optionalReal(SQLite::Statement &query, int index)
{
    // Checked first because SQLite would read NULL as 0.0, a valid number.
    if (query.isColumnNull(index)) {
        return std::nullopt;
    }
    return query.getColumn(index).getDouble();
}

} // namespace morvane::SqliteColumns
