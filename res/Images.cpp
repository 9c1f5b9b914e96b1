#include "res/Program.h"
#include "res/Resource.h"

namespace res {

const char* FindImage(unsigned id, int size) {
    switch (id) {
        case IDR_MAINFRAME:
            return size <= 16 ? ":/quenlith/icon128_16.png" : ":/quenlith/icon128_32.png";
        case IDB_LOGO:
            return ":/quenlith/logo129.png";
        default:
            return nullptr;
    }
}

}  // namespace res
