#pragma once
// Plays a video file onto a UI image or a mesh, on scaled game time (a time scale of 0 holds the
// picture).
//
// - The file opens at creation (relative paths are read from the runtime's content folder); the
//   first frame shows at once, so a paused player is a still picture, not a blank one.
// - Play() continues from where Pause() held it; at the end a looping player starts over, any
//   other stops on its last frame (a later Play() starts over from the first).
// - A file that does not open logs an error and leaves the image as it was.
// - A picture that changes size mid-stream resizes the texture; a clip that stops decoding logs one
//   error and stops its player on the last good picture (Play() no longer starts it).
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/image/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class VideoPlayer : public Component {
public:
    std::filesystem::path m_path;
    Ref<ui::Image> m_targetImage;           // empty: the image on the player's own object, if any
    Ref<MeshRenderer> m_targetRenderer;     // empty: the mesh renderer on the player's own object, if any
    bool m_isLooping = false;
    bool m_playOnAwake = false;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other);

    void OnCreate() override;
    void OnUpdate() override;

    void Play();
    void Pause();
    bool IsPlaying() const { return m_playing; }
    bool IsPrepared() const { return m_decoder && m_decoder->IsOpen(); }
    bool Failed() const { return m_decoder && m_decoder->Failed(); }
    double Time() const { return m_time; }
    int FrameIndex() const { return m_frameIndex; }  // of the frame on show; -1 before the first
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }

    // Advances by dt seconds of video time and shows the frame due then.
    void Advance(double dt);

private:
    bool Restart();      // first frame on show, the second decoded ahead
    bool DecodeAhead();  // false when the clip stopped decoding
    void ShowNext();

    std::unique_ptr<VideoDecoder> m_decoder;
    std::shared_ptr<Texture> m_texture;
    VideoFrame m_next;            // the frame after the one on show
    bool m_hasNext = false;
    double m_time = 0.0;
    double m_shownAt = 0.0;       // start time of the frame on show
    int m_frameIndex = -1;
    bool m_playing = false;
    bool m_ended = false;
};

}  // namespace engine
