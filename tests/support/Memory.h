// What the benchmarks read of this process's memory.
#pragma once

namespace testsupport {

// A field of /proc/self/status in KiB, such as "VmRSS:" (resident now) or "VmHWM:" (its peak); -1 when
// the field is not there.
long StatusKb(const char* field);

}  // namespace testsupport
