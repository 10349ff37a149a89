#pragma once
// Sound files as clips: WAV, OGG (Vorbis, Opus), FLAC, MP3 and whatever else the FFmpeg libraries
// decode, resampled to the mixer's 44,100 Hz float, mono or stereo (more channels are mixed down to
// stereo). A file is read through ReadRegularFile under file_caps::CLIP; a clip longer than
// MAX_SECONDS is refused, so a small file cannot decode into gigabytes.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

inline constexpr double MAX_AUDIO_FILE_SECONDS = 15.0 * 60.0;

// The clip, or null with `error` set to one line ("<name>: <why>").
AudioClipPtr DecodeAudioClip(std::string_view bytes, const std::string& name, std::string* error = nullptr);
// The file's clip, named by the file's stem; null with `error` set when it cannot be read or decoded.
AudioClipPtr LoadAudioClip(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
