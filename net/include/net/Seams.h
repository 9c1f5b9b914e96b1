// Seams for tests and the benchmark. Each is off until one turns it on; the program never touches them.
#pragma once

namespace net::seams {

// With init failing, net::Init returns false.
void SetInitFails(bool fails);
// A limit in milliseconds in place of the 20 seconds after which a blocking Connect or Send gives up;
// 0 restores the normal limit.
void SetBlockingTimeoutMs(int ms);

// Socket timing. Called, for every read from the system that brings data, with the kernel's arrival
// time of that data, and for every blocking send, with the time it left; both in microseconds of the
// real-time clock.
using SocketTrace = void (*)(bool isSend, long long usec);
void SetSocketTrace(SocketTrace trace);

}  // namespace net::seams
