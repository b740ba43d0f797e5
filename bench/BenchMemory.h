#pragma once
// The process's resident memory, for the benchmarks that print what a case costs in memory.
#include <cstring>
#include <fstream>
#include <string>

namespace benchmemory {

// Starts a new high-water mark of the resident memory at what is resident now.
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
// A line of /proc/self/status in MiB ("VmHWM:", "VmRSS:").
inline double statusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}
// The peak resident memory since the last reset, and the memory resident now.
inline double peakMiB() {
    return statusMiB("VmHWM:");
}
inline double currentMiB() {
    return statusMiB("VmRSS:");
}

} // namespace benchmemory
