// Why a connect failed, from the system's codes, and how the player is told it.
#include <netdb.h>

#include <cerrno>

#include "impl/State.h"

namespace net {

// Turns an errno left by a failed socket or connect call into the failure the player is told of.
// Codes not listed here, such as EACCES, give kOther, which Describe shows as "connection failed".
Failure FailureOfErrno(int code) {
    switch (code) {
        case ECONNREFUSED:
            return Failure::kRefused;
        case ETIMEDOUT:
            return Failure::kTimedOut;
        case ENETUNREACH:
        case ENETDOWN:
            return Failure::kNetworkUnreachable;
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return Failure::kHostUnreachable;
        default:
            return Failure::kOther;
    }
}

// Turns a getaddrinfo status into a failure. EAI_NODATA and EAI_ADDRFAMILY are compiled in only
// where the system defines them. All three codes mean the name has no usable address, so each
// becomes kNoSuchHost.
Failure FailureOfLookup(int status) {
    switch (status) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
            return Failure::kNoSuchHost;
        case EAI_AGAIN:
        case EAI_FAIL:
            return Failure::kLookupFailed;
        // With EAI_SYSTEM the lookup leaves its reason in errno, so errno is mapped the same way
        // as a failed connect.
        case EAI_SYSTEM:
            return FailureOfErrno(errno);
        default:
            return Failure::kOther;
    }
}

// Gives the text the player is shown. kOther breaks out of the switch to the shared fallback, so
// it reads "connection failed".
const char* Describe(Failure failure) {
    switch (failure) {
        case Failure::kNone:
            return "no error";
        case Failure::kRefused:
            return "connection refused";
        case Failure::kNoSuchHost:
            return "no such host";
        case Failure::kLookupFailed:
            return "the host name could not be looked up";
        case Failure::kTimedOut:
            return "timed out";
        case Failure::kNetworkUnreachable:
            return "network unreachable";
        case Failure::kHostUnreachable:
            return "host unreachable";
        case Failure::kBadAddress:
            return "not a valid host and port";
        case Failure::kCancelled:
            return "cancelled";
        case Failure::kOther:
            break;
    }
    return "connection failed";
}

}  // namespace net
