#pragma once

// An open file as the reader would make it from `bytes` at `path`, unchanged since read.

#include <string>

#include "core/files/FileTextCodec.hpp"
#include "core/files/TextFile.hpp"

namespace morvane::test {

inline TextFile openedFile(const std::string &path, const std::string &bytes,
                           ContentFormat format = ContentFormat::markdown)
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = path;
    file.displayName = path.substr(path.rfind('/') + 1);
    file.decoded = FileTextCodec::decode(bytes);
    file.buffer = file.decoded.buffer;
    file.savedBuffer = file.buffer;
    file.format = format;
    return file;
}

} // namespace morvane::test
