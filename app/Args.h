#pragma once
// A small argument reader: flags with values, switches and positionals, with one-line errors.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text from the command line as an error message shows it: long text is cut (at a character
// boundary) and its length given, so a mistake never floods the terminal.
std::string Shown(const std::string& text);

class Args {
public:
    // `valued` flags take the next argument; `switches` take none. Anything else starting with "-" is an error.
    Args(const std::vector<std::string>& args, std::set<std::string> valued, std::set<std::string> switches);

    bool Has(const std::string& flag) const { return m_switches.count(flag) || m_values.count(flag); }
    std::optional<std::string> Value(const std::string& flag) const;
    std::string ValueOr(const std::string& flag, const std::string& fallback) const;
    int IntOr(const std::string& flag, int fallback, int min, int max) const;
    double DoubleOr(const std::string& flag, double fallback, double min, double max) const;
    const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_switches;
    std::vector<std::string> m_positionals;
};

}  // namespace app
