#pragma once

// Fills a clip store's table with a realistic library, as rows written straight into the
// file: texts from `clipText`, each a shell output copied from the terminal, one second
// apart, the newest a second ago. One transaction; the columns are those every layout of
// the table has, and the line count where the layout keeps one (the program takes a clip
// counted as no lines for an empty one, and shows no text).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "ClipCorpus.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::bench {

inline void insertRealisticClips(SQLite::Database &db, std::size_t count)
{
    bool countsLines = false;
    {
        SQLite::Statement columns(db, "SELECT 1 FROM pragma_table_info('clips')"
                                      " WHERE name = 'lineCount'");
        countsLines = columns.executeStep();
    }
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(
        db, std::string("INSERT INTO clips (identifier, rawText, normalizedText, formatRawValue,"
                        " sourceApplicationName, sourceBundleIdentifier, createdAt, updatedAt,"
                        " contentHash, title, preview, searchText") +
                (countsLines ? ", lineCount" : "") +
                ") VALUES (?, ?, ?, 'shellOutput', 'Terminal', 'org.gnome.Terminal', ?, ?, ?, ?,"
                " ?, ?" +
                (countsLines ? ", ?" : "") + ")");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> logSize(std::log(200.0), std::log(20'000.0));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bytes =
            i % 50 == 49 ? 200'000 : static_cast<std::size_t>(std::exp(logSize(random)));
        const auto text = clipText(random, bytes);
        const auto title = text.substr(0, std::min<std::size_t>(text.find('\n'), 60));
        const auto created =
            now - static_cast<std::int64_t>(count - i) * std::int64_t{1'000'000'000};
        insert.bind(1, Uuid::generate().toString());
        insert.bind(2, text);
        insert.bind(3, text);
        insert.bind(4, created);
        insert.bind(5, created);
        insert.bind(6, ClipboardItem::hash(text));
        insert.bind(7, title);
        insert.bind(8, text.substr(0, 200));
        insert.bind(9, title + "\nterminal\nshell output\n" + text.substr(0, 12'000));
        if (countsLines) {
            insert.bind(10, static_cast<std::int64_t>(ClipboardItem::lineCount(text)));
        }
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

} // namespace morvane::bench
