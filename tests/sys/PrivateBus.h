// The private session bus that this test program starts before the application object exists, so that
// the session bus the notifications open is it.
#pragma once

#include <QString>
#include <string>

namespace privatebus {

// Why the bus is not there, or "" when it runs; whether that is because dbus-daemon is missing.
const std::string& Problem();
bool DaemonMissing();
QString Address();

}  // namespace privatebus
