#pragma once

#include "Net.h"
#include "Options.h"

namespace quenlith::demo {

// Plays one client's whole dialogue on a connected socket, then closes it. transcriptFd is
// -1 when no transcript is kept, rollLogFd -1 when no roll log is. Returns Stopped when a stop
// was requested meanwhile.
Io serveConnection(int fd, const ServerOptions& options, std::uint32_t seed, int stopFd, int transcriptFd,
                   int rollLogFd = -1);

}  // namespace quenlith::demo
