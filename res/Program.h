// The program's resources, as it registers them with the window layer.
#pragma once

#include "platform/Resources.h"

namespace res {

// The program's names, version and resource lookups, for AfxSetProgramResources.
const ProgramResources& Program();

// The template with this number, or nullptr.
const DialogTemplate* FindDialogTemplate(unsigned id);
// The string resource with this number, or an empty string.
const char* FindString(unsigned id);
// Resource path of bitmap `id`, or of icon `id` in the image nearest `size` pixels; nullptr if none.
const char* FindImage(unsigned id, int size = 32);

}  // namespace res
