#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Why a file could not be opened; every case names the file by its last path component.
struct FileOpenError {
    enum class Kind {
        missing,
        notAFile,
        tooLarge,
        unreadable,
        notText,
    };
    Kind kind = Kind::missing;
    std::string name;
    std::int64_t bytes = 0; // tooLarge only

    static FileOpenError missing(std::string name) { return {Kind::missing, std::move(name)}; }
    static FileOpenError notAFile(std::string name) { return {Kind::notAFile, std::move(name)}; }
    static FileOpenError tooLarge(std::string name, std::int64_t bytes)
    {
        return {Kind::tooLarge, std::move(name), bytes};
    }
    static FileOpenError unreadable(std::string name)
    {
        return {Kind::unreadable, std::move(name)};
    }
    static FileOpenError notText(std::string name) { return {Kind::notText, std::move(name)}; }

    // One sentence for the file-failure banner.
    std::string message() const;
    std::string description() const { return message(); }

    bool operator==(const FileOpenError &) const = default;
};

} // namespace morvane
