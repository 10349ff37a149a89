#pragma once
// Where the audio switches live: the "Audio" bucket of the save store, reached through the core
// services. Without a store reads give "on" and writes do nothing.
namespace OVAudio::AudioSwitchStore {

bool Read(const char* key);  // on when the stored integer is 1; default 1
void Write(const char* key, bool value);

}  // namespace OVAudio::AudioSwitchStore
