/*
 * Records a moving object's path at a fixed sample rate, saves it as a numbered file per track and
 * loads such files for playback. StartRecording sets up the sample grid, Record fills it by
 * interpolating between calls, and FinishRecording takes the length and saves. Numbers are tried
 * from 0 upwards, and probing, counting and loading look in the same places: registered resources,
 * the content folder, then the writable folder. Failures to save or load are logged and come back
 * as an empty name or no data.
 */
#include "framework/gameplay/ghosts/GhostManager.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/FileRead.h"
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
    return folder.empty() ? folder : folder / (fileName + GhostManager::FILE_EXTENSION);
}

std::filesystem::path PackagedPath(const std::string& fileName) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt || rt->Options().contentDir.empty()) return {};
    return rt->Options().contentDir / ResourcePath(fileName);
}

// Anything at the path counts, a FIFO included: reading it then says why it is refused.
bool SomethingAt(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The packaged resource first (registered bytes, else the content folder's file), then the
// writable copy. False when none exists or the file is refused.
bool ReadGhostBytes(const std::string& fileName, std::string& bytes, std::string& error) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt && rt->HasRegisteredResource(ResourcePath(fileName))) return rt->LoadResource(ResourcePath(fileName), bytes, engine::file_caps::GHOST);
    for (const std::filesystem::path& path : {PackagedPath(fileName), AuthoringPath(fileName)}) {
        if (!SomethingAt(path)) continue;
        // The first path that exists decides: if its file is refused, the later one is not tried
        // in its place.
        engine::FileReadResult file = engine::ReadRegularFile(path, engine::file_caps::GHOST);
        if (!file.ok) {
            error = file.error;
            return false;
        }
        bytes = std::move(file.bytes);
        return true;
    }
    error = "no recording named " + fileName;
    return false;
}
}  // namespace

// Names are pasted into paths, so separators of both kinds and ".." are refused wherever they
// stand, "a..b" included. A NUL is refused because it would end the name early in a C call such as
// fopen.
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
    if (!(m_frameRate >= MIN_FRAME_RATE && m_frameRate <= MAX_FRAME_RATE)) {
        engine::Log::Error("GhostManager: cannot record at a frame rate of " + std::to_string(m_frameRate), &Owner());
        m_record = false;
        return;
    }
    m_ghostDataList.clear();
    m_pendingEvents.clear();
    m_frameDuration = 1.0 / m_frameRate;
    const double now = Now();
    m_lastRecordedPositionTime = now;
    // Normalised as every later sample is, so the file reads back.
    const glm::quat start = NormalisedLerp(rot, rot, 0.f);
    m_lastRecordedPosition = Frame{pos, start, 0};
    // The first sample stands at time 0 of the recording, so the next is due one frame duration
    // later: 0.1 s at 10 samples per second.
    WriteFrame(pos, start, 0);
    m_record = true;
    m_nextFrameTime = now + m_frameDuration;
    m_recordingStartTime = now;
}

void GhostManager::Record(const glm::vec3& pos, const glm::quat& targetRotation) {
    if (!m_record) return;
    const double now = Now();
    while (m_nextFrameTime <= now) {
        // The divisor is positive: the last call left m_nextFrameTime later than its own time, so
        // reaching it means the clock has moved on.
        const float f = static_cast<float>((m_nextFrameTime - m_lastRecordedPositionTime) / (now - m_lastRecordedPositionTime));
        // EncodeEvents empties the queue, so pending events go into the first sample written here
        // and the others of this call carry none.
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
    // Kept even when no sample fell due, so that the next blend starts from the latest pose.
    m_lastRecordedPosition = Frame{pos, targetRotation, 0};
    m_lastRecordedPositionTime = now;
}

void GhostManager::RecordEvent(int recordedEvent) {
    if (recordedEvent < 0) {
        engine::Log::Error("GhostManager: event " + std::to_string(recordedEvent) + " is negative; not recorded", &Owner());
        return;
    }
    m_pendingEvents.push_back(recordedEvent);
}

int32_t GhostManager::EncodeEvents() {
    uint32_t bits = 0;
    // Events share 32 bits, so 33 sets the same bit as 1, and an event queued twice sets its bit
    // once. RecordEvent keeps negative numbers out, as a negative remainder would make the shift
    // undefined.
    for (int e : m_pendingEvents) bits |= 1u << (e % 32);
    m_pendingEvents.clear();
    const auto set = static_cast<int32_t>(bits);
    if (!GhostFile::EventsFitTheFile(set)) {
        engine::Log::Warning("GhostManager: events " + std::to_string(bits) +
                                 " of one sample span more bits than the file keeps exactly; that sample's events are dropped",
                             &Owner());
        return 0;
    }
    return set;
}

void GhostManager::WriteFrame(const glm::vec3& pos, const glm::quat& rot, int32_t frameEvent) {
    m_ghostDataList.push_back(Frame{pos, rot, frameEvent});
}

std::string GhostManager::FinishRecording(const std::string& id) {
    // The length comes from the clock, not from the number of samples, so it includes the time
    // after the last one.
    m_finishingTime = Now() - m_recordingStartTime;
    return SaveGhostData(id);
}

// ---------------------------------------------------------------- saving

std::string GhostManager::SaveGhostData(const std::string& id) {
    // These checks come before anything is created, so a refused save leaves the disk as it was.
    if (!IsSafeGhostName(id)) {
        engine::Log::Error("GhostManager: track id \"" + id + "\" would leave the ghost folder\n Cannot create file.", &Owner());
        return {};
    }
    // Playback needs an interval between two samples; a shorter file would be refused when read.
    if (m_ghostDataList.size() < 2) {
        engine::Log::Error("GhostManager: a recording of " + std::to_string(m_ghostDataList.size()) +
                               " samples cannot be played; record for longer\n Cannot create file.",
                           &Owner());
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
    const std::string bytes = GhostFile::Encode(m_finishingTime, m_frameRate, m_ghostDataList);
    // Exclusive creation: if another writer took the name since it was probed, take the next one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = NextFileName(id);
        const std::filesystem::path path = folder / (name + FILE_EXTENSION);
        engine::Log::Info("GhostManager: saving " + path.string(), &Owner());
        // The x makes fopen fail with EEXIST on an existing file, so an earlier recording is not
        // overwritten; the loop then probes again.
        std::FILE* file = std::fopen(path.string().c_str(), "wbx");
        if (!file) {
            if (errno == EEXIST) continue;
            engine::Log::Error(std::string(std::strerror(errno)) + "\n Cannot create file.", &Owner());
            return {};
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const int writeErrno = errno;
        // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
        // The write's errno is saved first because fclose may change it.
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

// Id "3" and number 0 give "Track_l3_g0"; the extension is added where a path is built.
std::string GhostManager::GhostFileName(const std::string& id, int ghostNum) {
    std::string name = "Track_l" + id + "_g" + std::to_string(ghostNum);
    engine::Log::Info("GhostManager: file name " + name);
    return name;
}

// Probes in the order ReadGhostBytes reads, so a number counts as taken when a load would find
// something there.
bool GhostManager::GhostFileExists(const std::string& id, int ghostNum) {
    const std::string name = GhostFileName(id, ghostNum);
    engine::Runtime* rt = engine::Runtime::Current();
    engine::Log::Info("GhostManager: probing " + ResourcePath(name));
    if (rt && rt->HasRegisteredResource(ResourcePath(name))) return true;
    for (const std::filesystem::path& path : {PackagedPath(name), AuthoringPath(name)}) {
        if (path.empty()) continue;
        engine::Log::Info("GhostManager: probing " + path.string());
        if (SomethingAt(path)) return true;
    }
    return false;
}

// The lowest free number: with 0 and 2 taken it gives 1.
std::string GhostManager::NextFileName(const std::string& id) const {
    int g = 0;
    while (GhostFileExists(id, g)) ++g;
    return GhostFileName(id, g);
}

// Counts up to the first missing number: with 0, 1 and 3 present it gives 2.
int GhostManager::FileCount(const std::string& id) const {
    int count = 0;
    while (GhostFileExists(id, count)) ++count;
    return count;
}

// ---------------------------------------------------------------- listing and loading

void GhostManager::BuildRandomisedListOfFilenamesForLevel(const std::string& id) {
    // Emptied before the check, so a refused id leaves an empty list instead of the previous
    // track's names.
    m_randomisedFileNames.clear();
    m_nextRandomFileNameIndex = 0;
    if (!IsSafeGhostName(id)) {
        engine::Log::Error("GhostManager: track id \"" + id + "\" would leave the ghost folder", &Owner());
        return;
    }
    const int count = FileCount(id);
    for (int g = 0; g < count; ++g) m_randomisedFileNames.push_back(GhostFileName(id, g));
    // Fisher-Yates shuffle: each pass settles place i with a name from places 0 to i. Range has to
    // leave out its upper bound, since for the last place i + 1 is already past the end.
    for (int i = count - 1; i >= 1; --i) {
        const int k = engine::Random::Range(0, i + 1);
        std::swap(m_randomisedFileNames[static_cast<size_t>(i)], m_randomisedFileNames[static_cast<size_t>(k)]);
    }
}

// The list must not be empty, or the index and the remainder by its size are invalid;
// LoadRandomGhostData checks this. After the last name it starts over in the same order: 0, 1, 2,
// 0 for three names.
std::string GhostManager::RandomGhostFilename() {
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

// Both loaders end here. The name is checked before it becomes part of a path, and data is
// returned only when Decode accepts the recording.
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
    // The same eight values in the same order as GhostFile writes, which FloatsToFrames relies on.
    std::vector<float> out;
    out.reserve(frames.size() * FRAME_SIZE);
    for (const Frame& f : frames) {
        out.insert(out.end(), {f.position.x, f.position.y, f.position.z, f.rotation.x, f.rotation.y, f.rotation.z, f.rotation.w,
                               static_cast<float>(f.frameEvent)});
    }
    return out;
}

// Asking for 5 frames when the floats hold 3 gives 3, and a negative count gives none.
std::vector<GhostManager::Frame> GhostManager::FloatsToFrames(const std::vector<float>& floatArray, int numFrames) {
    std::vector<Frame> out;
    // Never past the floats there are, whatever count is asked for.
    const size_t n = std::min(numFrames < 0 ? size_t{0} : static_cast<size_t>(numFrames), floatArray.size() / FRAME_SIZE);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const float* v = &floatArray[i * FRAME_SIZE];
        const float e = v[7];
        // Casting a float outside int32 is undefined, so such an event value becomes 0 and the
        // pose is kept, where GhostFile::Decode refuses the whole recording.
        const bool inRange = std::isfinite(e) && e > -2147483904.f && e < 2147483648.f;
        out.push_back(Frame{{v[0], v[1], v[2]}, glm::quat(v[6], v[3], v[4], v[5]), inRange ? static_cast<int32_t>(e) : 0});
    }
    return out;
}

}  // namespace OVGameplay
