#pragma once
// Diagnostic log: ordinary problems go here (never thrown). Tests install a LogCapture and assert on it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;   // name of the context object, empty when none
    std::string category;  // the part of the program that wrote it (LogCategory); empty for most entries
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, const SceneObject* context = nullptr);
    static void Warning(std::string_view message, const SceneObject* context = nullptr);
    static void Error(std::string_view message, const SceneObject* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const SceneObject* context = nullptr);

    // Lowest level the default stderr sink prints; the game runs with Warning, tools with Error.
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();

    // The name the console lines start with: the game's own ("emberblade" until a game sets it).
    static void SetProgramName(std::string_view name);
    static std::string ProgramName();

    // An entry of one category (see LogCategory); the console shows "category: message".
    static void Write(LogLevel level, std::string_view category, std::string_view message);

    // Extra sinks are called in the order added, before the console.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// The entries of one part of the program under one name, so that a sink can tell them apart by
// that name rather than by the wording of the message.
class LogCategory {
public:
    explicit constexpr LogCategory(std::string_view name) : m_name(name) {}
    std::string_view Name() const { return m_name; }
    void Info(std::string_view message) const { Log::Write(LogLevel::Info, m_name, message); }
    void Warning(std::string_view message) const { Log::Write(LogLevel::Warning, m_name, message); }
    void Error(std::string_view message) const { Log::Write(LogLevel::Error, m_name, message); }
    bool Owns(const LogEntry& entry) const { return entry.category == m_name; }

private:
    std::string_view m_name;
};

// Captures every entry while alive and keeps the console quiet, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<LogEntry> m_entries;
    int m_sink;
    LogLevel m_previousConsole;
};

}  // namespace engine
