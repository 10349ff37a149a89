/*
 * Shows the pictures of a video on an image or mesh by writing them into one texture, keeping one
 * decoded frame waiting beyond the one on show. OnCreate opens the clip, hands the texture to its
 * targets and calls Restart, which rewinds, shows the first frame and decodes the second. Each
 * update then adds elapsed time to the clock in Advance, which shows waiting frames as they fall
 * due and loops or stops after the last one. Nothing plays unless the decoder is open, and a
 * decoding error closes it.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/image/Sprite.h"

namespace engine {

namespace {
constexpr double EPSILON = 1e-9;  // frame times read back from integer time stamps
}

// Copies the settings only; the copy starts without decoder, texture or position and gets its own
// in OnCreate.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      m_path(other.m_path),
      m_targetImage(other.m_targetImage),
      m_targetRenderer(other.m_targetRenderer),
      m_isLooping(other.m_isLooping),
      m_playOnAwake(other.m_playOnAwake) {}

void VideoPlayer::OnCreate() {
    std::filesystem::path path = m_path;
    if (path.is_relative() && !GetRuntime().Options().contentDir.empty()) path = GetRuntime().Options().contentDir / path;
    m_decoder = std::make_unique<VideoDecoder>();
    if (!m_decoder->Open(path)) return;
    m_texture = std::make_shared<Texture>(m_decoder->Width(), m_decoder->Height(), Texture::Color32(0, 0, 0, 255));
    m_texture->m_name = m_path.filename().string();
    ui::Image* image = m_targetImage ? m_targetImage.Get() : Owner().GetComponent<ui::Image>();
    MeshRenderer* mesh = m_targetRenderer ? m_targetRenderer.Get() : Owner().GetComponent<MeshRenderer>();
    if (image) image->m_sprite = Sprite::Create(m_texture);
    if (mesh) mesh->GetMaterial()->m_texture = m_texture;  // its own material: a shared one would show it everywhere
    if (!image && !mesh) Log::Warning("video player on '" + Owner().Name() + "' has no image or mesh to show on", &Owner());
    if (!Restart()) return;
    if (m_playOnAwake) Play();
}

void VideoPlayer::OnUpdate() { Advance(Time::DeltaTime()); }

void VideoPlayer::Play() {
    if (!IsPrepared()) return;
    if (m_ended && !Restart()) return;
    m_playing = true;
}

void VideoPlayer::Pause() { m_playing = false; }

bool VideoPlayer::Restart() {
    m_ended = false;
    m_time = m_shownAt = 0.0;
    m_frameIndex = -1;
    if (!m_decoder->Rewind()) return false;  // harmless on a file just opened
    if (!DecodeAhead()) return false;
    if (!m_hasNext) {
        Log::Error("video '" + m_path.string() + "' has no frame to show", &Owner());
        return false;
    }
    ShowNext();
    m_frameIndex = 0;
    m_shownAt = 0.0;
    return DecodeAhead();
}

bool VideoPlayer::DecodeAhead() {
    m_hasNext = m_decoder->Next(m_next);
    // Next returns false both at the end and on an error; only Failed tells them apart, so a
    // normal end returns true here with m_hasNext false.
    if (m_decoder->Failed()) {
        m_playing = false;  // the decoder said why; the last good picture stays
        return false;
    }
    return true;
}

void VideoPlayer::ShowNext() {
    // The texture takes the frame's size before its pixels are swapped in.
    if (m_next.width != m_texture->Width() || m_next.height != m_texture->Height())
        m_texture->Resize(m_next.width, m_next.height);
    m_next.rgba = m_texture->SwapPixels(std::move(m_next.rgba));
}

void VideoPlayer::Advance(double dt) {
    if (!m_playing || dt <= 0.0) return;
    m_time += dt;
    // A long frame may pass the end of a looping clip more than once; bounded for huge frames.
    for (int guard = 0; guard < 100; ++guard) {
        while (m_hasNext && m_next.seconds <= m_time + EPSILON) {
            const double at = m_next.seconds;
            ShowNext();
            m_shownAt = at;
            ++m_frameIndex;
            if (!DecodeAhead()) return;
        }
        // The last frame has no successor to end it, so it stays up for one frame duration.
        const double end = m_shownAt + m_decoder->FrameDuration();
        if (m_hasNext || m_time + EPSILON < end) return;
        if (!m_isLooping) {
            m_time = end;
            m_playing = false;
            m_ended = true;
            return;
        }
        // Time past the end goes into the next lap: with the end at 1.5 and the clock at 1.7, 0.2
        // carries over. Restart zeroes m_time, so this is taken first.
        const double carry = m_time - end;
        if (!Restart()) {
            m_playing = false;
            return;
        }
        m_time = carry;
    }
}

}  // namespace engine
