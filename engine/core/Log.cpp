/*
 * Sends each log entry to the registered sinks and then, if its level is high enough, to stderr.
 * The Info, Warning and Error calls and both Write forms build a LogEntry and end in Deliver. The
 * sinks, console level and program name are process-wide state, reached through the accessor
 * functions and guarded by the one mutex from Lock(). LogCapture is built on the same public
 * calls: it adds a sink of its own and quiets the console for its lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

struct SinkSlot {
    int id;
    Log::Sink sink;
};

// A function-local static is built on first use, so logging works even from another file's static
// initializer. Callers hold Lock() while they use the reference.
std::vector<SinkSlot>& Sinks() {
    static std::vector<SinkSlot> sinks;
    return sinks;
}

LogLevel& ConsoleLevelRef() {
    static LogLevel level = LogLevel::Warning;
    return level;
}

// Workers log too (a clip built in the background, the preferences' checkpoint). Recursive: a sink
// may log or remove itself.
std::recursive_mutex& Lock() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::string& ProgramNameRef() {
    static std::string name = "emberblade";
    return name;
}

// Ids count up and are not reused, so a stale id cannot remove a newer sink.
int& NextId() {
    static int id = 1;
    return id;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message, const SceneObject* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const SceneObject* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const SceneObject* context) { Write(LogLevel::Error, message, context); }

namespace {
// The lock is held while the sinks run, so entries from different threads do not interleave, and a
// slow sink holds up other threads that log.
void Deliver(const LogEntry& entry) {
    std::lock_guard lock(Lock());
    // Copy: a sink may remove itself while being called.
    auto sinks = Sinks();
    // As this walks the copy, a sink removed by an earlier one still gets this entry, and a sink
    // added now starts with the next.
    for (auto& slot : sinks) slot.sink(entry);
    // The console level filters stderr only; the sinks above have already received the entry.
    if (entry.level < ConsoleLevelRef()) return;
    const std::string category = entry.category.empty() ? std::string() : entry.category + ": ";
    if (entry.context.empty())
        std::fprintf(stderr, "%s: %s: %s%s\n", ProgramNameRef().c_str(), LevelName(entry.level), category.c_str(),
                     entry.message.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s%s [%s]\n", ProgramNameRef().c_str(), LevelName(entry.level), category.c_str(),
                     entry.message.c_str(), entry.context.c_str());
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message, const SceneObject* context) {
    // Stores the object's name rather than the pointer, so a sink may keep the entry after the
    // object is gone.
    Deliver(LogEntry{level, std::string(message), context ? context->Name() : std::string(), std::string()});
}

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
    Deliver(LogEntry{level, std::string(message), std::string(), std::string(category)});
}

void Log::SetProgramName(std::string_view name) {
    std::lock_guard lock(Lock());
    ProgramNameRef() = name.empty() ? std::string("game") : std::string(name);
}

// Returns a copy made under the lock, since a reference could be read while another thread sets
// the name.
std::string Log::ProgramName() {
    std::lock_guard lock(Lock());
    return ProgramNameRef();
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(Lock());
    ConsoleLevelRef() = level;
}

LogLevel Log::ConsoleLevel() {
    std::lock_guard lock(Lock());
    return ConsoleLevelRef();
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(Lock());
    int id = NextId()++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

// An unknown or already removed id is ignored.
void Log::RemoveSink(int id) {
    std::lock_guard lock(Lock());
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

// Saves the console level before the body changes it. The sink holds this, so the capture must
// stay at one address while it lives.
LogCapture::LogCapture() : m_previousConsole(Log::ConsoleLevel()) {
    m_sink = Log::AddSink([this](const LogEntry& e) { m_entries.push_back(e); });
    // A value above the named levels keeps entries off stderr while the sinks still receive them.
    Log::SetConsoleLevel(static_cast<LogLevel>(99));
}

// Nested captures must end in reverse order. If the outer one went first, the inner one would put
// back the quiet level it had saved, and the console would stay silent.
LogCapture::~LogCapture() {
    Log::RemoveSink(m_sink);
    Log::SetConsoleLevel(m_previousConsole);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& e : m_entries)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& e : m_entries)
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : m_entries) n += e.level == level;
    return n;
}

}  // namespace engine
