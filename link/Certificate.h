// The server's certificate put in words, for the TLS stage.
#pragma once

#include <openssl/types.h>

#include "link/TlsStage.h"

namespace serverlink {

// The certificate's names, validity and SHA-256 fingerprint; all empty without one.
Certificate Describe(X509* cert);

}  // namespace serverlink
