#pragma once
// Records a run of one moving object (poses on a fixed grid plus event bits), saves it as a ghost
// file, lists a track's recordings and loads them in a shuffled order. See GhostFile.h for the bytes.
//
// Recordings are read from the content folder "GhostData/" and from the writable copy of that folder
// under the runtime's data folder, where new recordings go: a recording made during a run can be
// listed and played in the same run. New files are created exclusively, so nothing is overwritten.
// Whether a recording exists is a stat; reading one takes a regular file up to file_caps::GHOST.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/ghosts/GhostFile.h"

namespace OVGameplay {

class GhostManager : public engine::SceneSingleton<GhostManager> {
public:
    using Frame = GhostFile::Frame;

    struct GhostData {
        std::string m_fileName;  // resource name without folder and extension
        float m_recordingTime = 0.f;
        float m_frameRate = 0.f;
        std::vector<Frame> m_frames;
    };

    static constexpr const char* STORE_PATH = "GhostData/";
    static constexpr const char* FILE_EXTENSION = ".bytes";
    static constexpr int FRAME_SIZE = 8;
    static constexpr const char* RECORDING_COUNT_NAME = "TrackNumRecordings";
    static constexpr const char* RECORDING_FILE_NAME = "Track";
    // Recording refuses rates outside these (samples per second); so does reading.
    static constexpr float MIN_FRAME_RATE = GhostFile::MIN_FRAME_RATE;
    static constexpr float MAX_FRAME_RATE = GhostFile::MAX_FRAME_RATE;

    // Configuration.
    float m_frameRate = 30.f;
    bool m_useRubberBandingOnPlay = false;

    static bool RubberBandingOnPlay();

    // --- recording; times are seconds since the current level scene was loaded
    void StartRecording(const glm::vec3& pos, const glm::quat& rot);
    void Record(const glm::vec3& pos, const glm::quat& targetRotation);
    // Any event e >= 0, kept as bit e mod 32 of the next sample; a negative one is refused with a log
    // line. The file holds a sample's bit set in a float: a set whose bits span more than 24 would not
    // read back as written, so that sample's set is dropped with a warning.
    void RecordEvent(int recordedEvent);
    // Saves what was recorded so far; recording goes on until the next StartRecording. The saved
    // name, or empty when the save failed (the samples stay in memory).
    std::string FinishRecording(const std::string& id);
    bool IsRecording() const { return m_record; }
    const std::vector<Frame>& RecordedFrames() const { return m_ghostDataList; }

    // --- listing and loading
    void BuildRandomisedListOfFilenamesForLevel(const std::string& id);
    std::optional<GhostData> LoadRandomGhostData();
    std::optional<GhostData> LoadGhostData(const std::string& fileName);

    static std::string GhostFileName(const std::string& id, int ghostNum);
    static bool GhostFileExists(const std::string& id, int ghostNum);
    // Where new recordings are written: the runtime's data folder + "GhostData/"; empty without one.
    static std::filesystem::path AuthoringFolder();

    static std::vector<float> FramesToFloats(const std::vector<Frame>& frames);
    static std::vector<Frame> FloatsToFrames(const std::vector<float>& floatArray, int numFrames);

protected:
    void Init() override;

private:
    void WriteFrame(const glm::vec3& pos, const glm::quat& rot, int32_t frameEvent);
    int32_t EncodeEvents();
    std::string SaveGhostData(const std::string& id);
    std::string NextFileName(const std::string& id) const;
    int FileCount(const std::string& id) const;
    std::string RandomGhostFilename();
    std::optional<GhostData> RetrieveGhostData(const std::string& fileName);

    bool m_record = false;
    std::vector<int> m_pendingEvents;
    std::vector<Frame> m_ghostDataList;
    double m_nextFrameTime = 0.0;
    double m_frameDuration = 0.0;
    Frame m_lastRecordedPosition;
    double m_lastRecordedPositionTime = 0.0;
    double m_finishingTime = -1.0;
    double m_recordingStartTime = 0.0;
    std::vector<std::string> m_randomisedFileNames;
    int m_nextRandomFileNameIndex = 0;
};

// True for a name that stays inside the ghost folder (no separators, no "..", not empty).
bool IsSafeGhostName(std::string_view name);

}  // namespace OVGameplay
