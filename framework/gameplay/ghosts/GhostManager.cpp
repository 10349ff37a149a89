/*
 * Samples a moving object's pose onto an even time grid, writes the result to a numbered file, and
 * finds and reloads such files. Recording runs from StartRecording through repeated Record and
 * RecordEvent calls to FinishRecording, which share the sample list, the pending events and the
 * last pose seen. LoadRandomGhostData needs BuildRandomisedListOfFilenamesForLevel first and then
 * steps through the shuffled names, while LoadGhostData takes a name directly. A failed save
 * returns an empty name and a failed load nullopt.
 */
#include "framework/gameplay/ghosts/GhostManager.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/gameplay/ghosts/GhostMath.h"

namespace OVGameplay {

namespace {
double Now() { return engine::Time::TimeSinceLevelLoad(); }

std::string ResourcePath(const std::string& fileName) {
    return std::string(GhostManager::STORE_PATH) + fileName + GhostManager::FILE_EXTENSION;
}

std::filesystem::path AuthoringPath(const std::string& fileName) {
    std::filesystem::path folder = GhostManager::AuthoringFolder();
    // An empty folder stays an empty path, which callers test for; joining the name to it would
    // give a path relative to the working directory.
    return folder.empty() ? folder : folder / (fileName + GhostManager::FILE_EXTENSION);
}

// The packaged resource first, then the writable copy. False when neither exists.
bool ReadGhostBytes(const std::string& fileName, std::string& bytes, std::string& error) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt && rt->LoadResource(ResourcePath(fileName), bytes)) return true;
    const std::filesystem::path path = AuthoringPath(fileName);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            // Copying an empty file sets the fail bit on ss, not the bad bit on in, so such a file
            // comes back as zero bytes and Decode then refuses it for its size.
            if (!in.bad()) {
                bytes = ss.str();
                return true;
            }
            error = "cannot read " + path.string();
            return false;
        }
    }
    error = "no recording named " + fileName;
    return false;
}
}  // namespace

// The test for ".." is broad, so "a..b" is refused too. A NUL is refused because fopen gets the
// path through c_str(), which would end there.
bool IsSafeGhostName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

void GhostManager::Init() { m_record = false; }

bool GhostManager::RubberBandingOnPlay() {
    GhostManager* m = Instance();
    return m && m->m_useRubberBandingOnPlay;
}

std::filesystem::path GhostManager::AuthoringFolder() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt || rt->Options().dataDir.empty()) return {};
    return rt->Options().dataDir / "GhostData";
}

// ---------------------------------------------------------------- recording

void GhostManager::StartRecording(const glm::vec3& pos, const glm::quat& rot) {
    // A rate that is not positive would move the sample grid backwards and never stop writing; a
    // huge one would write billions of samples in one step.
    if (!std::isfinite(m_frameRate) || m_frameRate <= 0.f || m_frameRate > MAX_FRAME_RATE) {
        engine::Log::Error("GhostManager: cannot record at a frame rate of " + std::to_string(m_frameRate), &Owner());
        m_record = false;
        return;
    }
    m_ghostDataList.clear();
    m_pendingEvents.clear();
    m_frameDuration = 1.0 / m_frameRate;
    const double now = Now();
    m_lastRecordedPositionTime = now;
    m_lastRecordedPosition = Frame{pos, rot, 0};
    // Sample 0 is the starting pose, so sample i stands for i / m_frameRate seconds after the
    // start, and the first grid time left for Record is one step later.
    WriteFrame(pos, rot, 0);
    m_record = true;
    m_nextFrameTime = now + m_frameDuration;
    m_recordingStartTime = now;
}

// Resamples uneven frame times onto the grid by blending between the previous call's pose and this
// one. With a step of 0.1 s, a last call at 0.95, a next sample due at 1.0 and now at 1.15, it
// writes samples for 1.0 at f = 0.25 and for 1.1 at f = 0.75, and leaves 1.2 for a later call. A
// call that reaches no grid time only remembers its pose.
void GhostManager::Record(const glm::vec3& pos, const glm::quat& targetRotation) {
    if (!m_record) return;
    const double now = Now();
    while (m_nextFrameTime <= now) {
        // The loop leaves m_nextFrameTime beyond the time of the last call, so reaching this line
        // means that now is later than that time: the divisor is above zero and f lies in 0..1.
        const float f = static_cast<float>((m_nextFrameTime - m_lastRecordedPositionTime) / (now - m_lastRecordedPositionTime));
        WriteFrame(glm::mix(m_lastRecordedPosition.position, pos, f), NormalisedLerp(m_lastRecordedPosition.rotation, targetRotation, f),
                   EncodeEvents());
        const double next = m_nextFrameTime + m_frameDuration;
        // A rate so high that its step vanishes against the clock would never leave this loop.
        if (!(next > m_nextFrameTime)) {
            engine::Log::Error("GhostManager: a frame rate of " + std::to_string(m_frameRate) + " is too fine for the clock; recording stopped",
                               &Owner());
            m_record = false;
            return;
        }
        m_nextFrameTime = next;
    }
    // Must follow the loop, which still blends from the older pose.
    m_lastRecordedPosition = Frame{pos, targetRotation, 0};
    m_lastRecordedPositionTime = now;
}

void GhostManager::RecordEvent(int recordedEvent) {
    if (recordedEvent < 0 || recordedEvent > MAX_EVENT) {
        engine::Log::Error("GhostManager: event " + std::to_string(recordedEvent) + " is outside 0.." +
                               std::to_string(MAX_EVENT) + " and would not survive the file; not recorded",
                           &Owner());
        return;
    }
    // Waits for the next grid sample; whatever is still pending when StartRecording accepts a new
    // run is dropped.
    m_pendingEvents.push_back(recordedEvent);
}

// Empties the pending list, so when one Record call writes several samples, the first carries the
// events and the rest get 0. Events 0 and 3 give 1 | 8 = 9, and the same event twice still sets
// one bit. RecordEvent's range check keeps e below 32, so the remainder changes nothing.
int32_t GhostManager::EncodeEvents() {
    int32_t bits = 0;
    for (int e : m_pendingEvents) bits |= int32_t{1} << (e % 32);
    m_pendingEvents.clear();
    return bits;
}

void GhostManager::WriteFrame(const glm::vec3& pos, const glm::quat& rot, int32_t frameEvent) {
    m_ghostDataList.push_back(Frame{pos, rot, frameEvent});
}

std::string GhostManager::FinishRecording(const std::string& id) {
    m_finishingTime = Now() - m_recordingStartTime;
    return SaveGhostData(id);
}

// ---------------------------------------------------------------- saving

std::string GhostManager::SaveGhostData(const std::string& id) {
    if (!IsSafeGhostName(id)) {
        engine::Log::Error("GhostManager: track id \"" + id + "\" would leave the ghost folder\n Cannot create file.", &Owner());
        return {};
    }
    const std::filesystem::path folder = AuthoringFolder();
    if (folder.empty()) {
        engine::Log::Error("GhostManager: no writable data folder\n Cannot create file.", &Owner());
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error(ec.message() + "\n Cannot create file.", &Owner());
        return {};
    }
    // The header takes m_frameRate as it is now, while the samples were spaced by the step
    // computed in StartRecording, so the rate must stay unchanged in between.
    const std::string bytes = GhostFile::Encode(m_finishingTime, m_frameRate, m_ghostDataList);
    // Exclusive creation: if another writer took the name since it was probed, take the next one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = NextFileName(id);
        const std::filesystem::path path = folder / (name + FILE_EXTENSION);
        engine::Log::Info("GhostManager: saving " + path.string(), &Owner());
        // The x makes fopen fail with EEXIST if the file is already there, which leads to a new
        // probe; any other error ends the save.
        std::FILE* file = std::fopen(path.string().c_str(), "wbx");
        if (!file) {
            if (errno == EEXIST) continue;
            engine::Log::Error(std::string(std::strerror(errno)) + "\n Cannot create file.", &Owner());
            return {};
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Kept because fclose may overwrite errno. The close is checked as well, since buffered
        // bytes may only be written then and a full disk can first show up there.
        const int writeErrno = errno;
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            engine::Log::Error(std::string(std::strerror(written ? errno : writeErrno)) + "\n Cannot write to file.", &Owner());
            std::filesystem::remove(path, ec);  // a half-written recording would read as a broken one
            return {};
        }
        return name;
    }
    engine::Log::Error("GhostManager: no free recording name for track " + id + "\n Cannot create file.", &Owner());
    return {};
}

std::string GhostManager::GhostFileName(const std::string& id, int ghostNum) {
    std::string name = "Track_l" + id + "_g" + std::to_string(ghostNum);
    engine::Log::Info("GhostManager: file name " + name);
    return name;
}

bool GhostManager::GhostFileExists(const std::string& id, int ghostNum) {
    const std::string name = GhostFileName(id, ghostNum);
    engine::Runtime* rt = engine::Runtime::Current();
    std::string bytes;
    engine::Log::Info("GhostManager: probing " + ResourcePath(name));
    if (rt && rt->LoadResource(ResourcePath(name), bytes)) return true;
    const std::filesystem::path path = AuthoringPath(name);
    if (path.empty()) return false;
    engine::Log::Info("GhostManager: probing " + path.string());
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string GhostManager::NextFileName(const std::string& id) const {
    int g = 0;
    while (GhostFileExists(id, g)) ++g;
    return GhostFileName(id, g);
}

int GhostManager::FileCount(const std::string& id) const {
    // Counts up to the first gap: with recordings 0, 1 and 3 present it returns 2, and recording 3
    // is not listed.
    int count = 0;
    while (GhostFileExists(id, count)) ++count;
    return count;
}

// ---------------------------------------------------------------- listing and loading

void GhostManager::BuildRandomisedListOfFilenamesForLevel(const std::string& id) {
    m_randomisedFileNames.clear();
    m_nextRandomFileNameIndex = 0;
    if (!IsSafeGhostName(id)) {
        engine::Log::Error("GhostManager: track id \"" + id + "\" would leave the ghost folder", &Owner());
        return;
    }
    const int count = FileCount(id);
    for (int g = 0; g < count; ++g) m_randomisedFileNames.push_back(GhostFileName(id, g));
    // Fisher-Yates shuffle from the end. k has to lie in 0..i, which relies on Range leaving out
    // its upper bound: with i at count - 1, an index of i + 1 would be past the end. A list of
    // zero or one name skips the loop.
    for (int i = count - 1; i >= 1; --i) {
        const int k = engine::Random::Range(0, i + 1);
        std::swap(m_randomisedFileNames[static_cast<size_t>(i)], m_randomisedFileNames[static_cast<size_t>(k)]);
    }
}

std::string GhostManager::RandomGhostFilename() {
    // The list must not be empty, or both the index and the remainder would be invalid;
    // LoadRandomGhostData checks this. After the last name the same order starts again without a
    // new shuffle.
    std::string name = m_randomisedFileNames[static_cast<size_t>(m_nextRandomFileNameIndex)];
    m_nextRandomFileNameIndex = (m_nextRandomFileNameIndex + 1) % static_cast<int>(m_randomisedFileNames.size());
    return name;
}

std::optional<GhostManager::GhostData> GhostManager::LoadRandomGhostData() {
    if (m_randomisedFileNames.empty()) return std::nullopt;
    return RetrieveGhostData(RandomGhostFilename());
}

std::optional<GhostManager::GhostData> GhostManager::LoadGhostData(const std::string& fileName) {
    return RetrieveGhostData(fileName);
}

std::optional<GhostManager::GhostData> GhostManager::RetrieveGhostData(const std::string& fileName) {
    if (!IsSafeGhostName(fileName)) {
        engine::Log::Error("GhostManager: \"" + fileName + "\" is not a recording name\n Cannot open file.", &Owner());
        return std::nullopt;
    }
    std::string bytes, error;
    if (!ReadGhostBytes(fileName, bytes, error)) {
        engine::Log::Error("GhostManager: " + error + "\n Cannot open file.", &Owner());
        return std::nullopt;
    }
    GhostFile::Contents contents;
    if (!GhostFile::Decode(bytes, contents, error)) {
        engine::Log::Error("GhostManager: " + fileName + ": " + error + "\n Cannot read from file.", &Owner());
        return std::nullopt;
    }
    return GhostData{fileName, contents.recordingTime, contents.frameRate, std::move(contents.frames)};
}

// ---------------------------------------------------------------- flattening

std::vector<float> GhostManager::FramesToFloats(const std::vector<Frame>& frames) {
    std::vector<float> out;
    out.reserve(frames.size() * FRAME_SIZE);
    for (const Frame& f : frames) {
        out.insert(out.end(), {f.position.x, f.position.y, f.position.z, f.rotation.x, f.rotation.y, f.rotation.z, f.rotation.w,
                               static_cast<float>(f.frameEvent)});
    }
    return out;
}

// Reads the layout that FramesToFloats writes. Twenty floats with numFrames 5 give two frames, the
// last four floats being ignored, and a negative count gives none. Where Decode would refuse an
// event value outside int32, this turns it into 0 and keeps the rest of the frame.
std::vector<GhostManager::Frame> GhostManager::FloatsToFrames(const std::vector<float>& floatArray, int numFrames) {
    std::vector<Frame> out;
    // Never past the floats there are, whatever count is asked for.
    const size_t n = std::min(numFrames < 0 ? size_t{0} : static_cast<size_t>(numFrames), floatArray.size() / FRAME_SIZE);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const float* v = &floatArray[i * FRAME_SIZE];
        const float e = v[7];
        const bool inRange = std::isfinite(e) && e > -2147483904.f && e < 2147483648.f;
        out.push_back(Frame{{v[0], v[1], v[2]}, glm::quat(v[6], v[3], v[4], v[5]), inRange ? static_cast<int32_t>(e) : 0});
    }
    return out;
}

}  // namespace OVGameplay
