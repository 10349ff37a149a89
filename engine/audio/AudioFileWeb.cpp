#include "engine/audio/AudioFile.h"

#include "engine/core/Log.h"

// The page is built without FFmpeg, which decodes sound files on the desktop; the game's own sounds
// are synthesised and need none. A file asked for is refused in one line, as a bad file is.
namespace engine {

namespace {
AudioClipPtr Refused(const std::string& name, std::string* error) {
    const std::string line = name + ": the browser build decodes no sound files";
    Log::Error("sound file " + line);
    if (error) *error = line;
    return nullptr;
}
}  // namespace

AudioClipPtr DecodeAudioClip(std::string_view, const std::string& name, std::string* error) { return Refused(name, error); }

AudioClipPtr LoadAudioClip(const std::filesystem::path& path, std::string* error) { return Refused(path.string(), error); }

}  // namespace engine
