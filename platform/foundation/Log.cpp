/*
 * Writes lines to standard error, each with its newline and flush under one mutex, so lines from
 * different threads do not mix.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fnd {

namespace {

std::atomic<bool> enabled { false };
std::mutex writeMutex;

void writeLine(std::string_view line) {
    std::lock_guard lock(writeMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void setLogEnabled(bool on) { enabled = on; }

bool logEnabled() { return enabled; }

void logAlways(std::string_view line) { writeLine(line); }

void detail::writeLogLine(std::string_view line) {
    // Tested again because logging may have been switched off while log() was building the line.
    if (enabled)
        writeLine(line);
}

}  // namespace fnd
