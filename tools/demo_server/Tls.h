#pragma once

#include <functional>
#include <string>

#include <openssl/types.h>

#include "Net.h"

namespace quenlith::demo {

// A server context for the certificate (chain) and key in PEM files, TLS 1.2 and later; nullptr with a
// message in error.
SSL_CTX* makeTlsContext(const std::string& certificateFile, const std::string& keyFile, std::string& error);

// Serves one client over TLS: the game runs as before on one end of a socket pair (given to `serve`),
// and a relay between its other end and the client seals and opens every byte. Closes the client.
Io serveTls(int client, SSL_CTX* context, int stopFd, const std::function<Io(int plainFd)>& serve);

}  // namespace quenlith::demo
