/*
 * Reads whole files into memory and writes new temporary files that are flushed before their path
 * is returned. Renaming the temporary file into place is left to the caller.
 */
#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fnd {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: if 4 of 10 are written, 6 remain for the next
        // round. An interrupted call is repeated with nothing consumed.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets failbit on the output stream only, so it gives an empty string rather
    // than nothing.
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

std::optional<std::filesystem::path> writeDurableTemporary(const std::filesystem::path& folder,
                                                           std::string_view prefix, std::string_view bytes) {
    std::string path = (folder / (std::string(prefix) + "XXXXXX")).string();
    // mkostemp overwrites the six X in path, which is therefore the real file name from here on.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the test so that the descriptor is released even when writing failed.
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace fnd
