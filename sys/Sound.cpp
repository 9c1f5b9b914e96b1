// Sounds go through libcanberra, the desktop's event-sound library.
#include "sys/Sound.h"

#include <canberra.h>
#include <dlfcn.h>
#include <unistd.h>

#include <QGuiApplication>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "sys/Seams.h"

namespace {

bool g_recordSounds = false;
std::vector<std::string> g_sounds;

// The sound library's ALSA driver prints a page of errors to standard error for every sound on a
// machine with no sound device. A sound that cannot play says nothing here, so the ALSA library's own
// error reports are turned off: its handler is set to one that drops them, before the driver loads it.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Kept loaded for the life of the process, so the driver finds the same library with the handler set.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;  // no ALSA, so no ALSA driver to be quiet
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&DropAlsaError);
}

ca_context* Canberra() {
    static ca_context* context = [] {
        SilenceAlsa();
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        const QByteArray name = QGuiApplication::applicationDisplayName().toUtf8();
        const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
        if (!name.isEmpty())
            ca_context_change_props(c, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        if (!id.isEmpty())
            ca_context_change_props(c, CA_PROP_APPLICATION_ID, id.constData(), nullptr);
        return c;
    }();
    return context;
}

}  // namespace

namespace sys::seams {
void RecordSounds(bool on) {
    g_recordSounds = on;
}
std::vector<std::string> TakeSounds() {
    return std::exchange(g_sounds, {});
}
}  // namespace sys::seams

bool sys::PlaySound(const std::string& path) {
    if (g_recordSounds) {
        g_sounds.push_back(path);
        return true;
    }
    ca_context* c = Canberra();
    if (!c)
        return false;
    // The library wants a full path; the one given is relative to the current directory.
    char full[PATH_MAX];
    const bool found = !path.empty() && ::realpath(path.c_str(), full) && ::access(full, R_OK) == 0;
    int result = CA_ERROR_NOTFOUND;
    if (found)
        result = ca_context_play(c, 0, CA_PROP_MEDIA_FILENAME, full, CA_PROP_CANBERRA_CACHE_CONTROL,
                                 "volatile", nullptr);
    if (result != CA_SUCCESS)
        result = ca_context_play(c, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Alert", nullptr);
    return result == CA_SUCCESS;
}
