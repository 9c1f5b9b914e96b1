#include "res/Program.h"

#include "res/Version.h"

namespace res {

const ProgramResources& Program() {
    static constexpr ProgramResources program = {
        .displayName = "Quenlith",
        .desktopId = "quenlith",
        .version = kProductVersion,
        .findDialogTemplate = &FindDialogTemplate,
        .findString = &FindString,
        .findImage = &FindImage,
    };
    return program;
}

}  // namespace res
