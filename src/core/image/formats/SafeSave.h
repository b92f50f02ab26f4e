// Saving a file so that a failure loses nothing: the bytes go to a temporary file (of a short
// name) beside the target, which then replaces the target. A symbolic link is followed and
// its target written, so the link stays; a FIFO or a device (/dev/stdout) is written in place,
// never replaced.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace tarkon::formats {

// Writes the content to the stream and says whether every write went through.
using ContentWriter = std::function<bool(std::FILE* file)>;

// Returns false with a sentence naming the file and the reason in error; a failed save leaves
// no temporary file and any old file as it was.
bool SaveFile(const std::filesystem::path& name, const ContentWriter& write, std::string& error);

// "name: reason", the form of every save error.
std::string SaveError(const std::filesystem::path& name, const std::string& reason);

}  // namespace tarkon::formats
