/*
 * Holds the one registered ProgramResources and answers the layer's queries from it, giving empty
 * strings for missing names and strings, and nullptr when no lookup is registered.
 */
#include "platform/Resources.h"

#include "platform/impl/Layer.h"

namespace {
// Until registration the names are empty and every lookup gives nothing.
ProgramResources g_program = {"", "", "", nullptr, nullptr, nullptr, nullptr};

const char* OrEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

void AfxSetProgramResources(const ProgramResources& program) {
    // Only the struct is copied, not the strings it points to; null names become empty strings, so
    // their readers need no null checks.
    g_program = program;
    g_program.displayName = OrEmpty(program.displayName);
    g_program.desktopId = OrEmpty(program.desktopId);
    g_program.version = OrEmpty(program.version);
}

namespace platform {

const char* ProgramDisplayName() {
    return g_program.displayName;
}

const char* ProgramDesktopId() {
    return g_program.desktopId;
}

const char* ProgramVersion() {
    return g_program.version;
}

// Unlike the names, this may be nullptr.
const char* ProgramDebugVariable() {
    return g_program.debugVariable;
}

const DialogTemplate* FindDialogTemplate(unsigned id) {
    return g_program.findDialogTemplate ? g_program.findDialogTemplate(id) : nullptr;
}

const char* FindString(unsigned id) {
    // A registered lookup that returns nullptr also gives an empty string.
    return g_program.findString ? OrEmpty(g_program.findString(id)) : "";
}

const char* FindImage(unsigned id, int size) {
    return g_program.findImage ? g_program.findImage(id, size) : nullptr;
}

}  // namespace platform
