#pragma once
// The built binary run as a child process, its standard output on a pipe read line by line while
// it runs; killed outright if a test leaves it running.
#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The binary with its standard output on a pipe, read line by line while it runs.
class Running {
public:
    explicit Running(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all = {EMBERBLADE_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, EMBERBLADE_BINARY, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~Running() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_fd >= 0) close(m_fd);
    }
    // The next whole line, or false at the end of the output.
    bool ReadLine(std::string& line) {
        for (;;) {
            if (size_t nl = m_buffer.find('\n'); nl != std::string::npos) {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            char chunk[512];
            ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n <= 0) return false;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    bool StillRunning() { return m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == 0; }
    void Signal(int signal) { kill(m_pid, signal); }
    // The exit status as waitpid reports it.
    int Wait() {
        if (!m_reaped) waitpid(m_pid, &m_status, 0);
        m_reaped = true;
        return m_status;
    }
    bool Started() const { return m_pid > 0 && m_fd >= 0; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::string m_buffer;
};

}  // namespace testsupport
