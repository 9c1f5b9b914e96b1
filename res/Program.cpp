/*
 * Bundles the program's names, version and resource lookups into one record for the window layer.
 */
#include "res/Program.h"

#include "res/Version.h"

namespace res {

const ProgramResources& Program() {
    // Built at compile time, so the returned reference stays valid for the whole process.
    static constexpr ProgramResources program = {
        .displayName = "Quenlith",
        .desktopId = "quenlith",
        .version = kProductVersion,
        .findDialogTemplate = &FindDialogTemplate,
        .findString = &FindString,
        .findImage = &FindImage,
        .debugVariable = "QUENLITH_DEBUG",
    };
    return program;
}

}  // namespace res
