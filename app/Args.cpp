/*
 * Sorts command-line words into valued flags, switches and positionals once, in the constructor,
 * and then answers typed questions about them. ValueOr, IntOr and DoubleOr all go through Value
 * and return the fallback, unchecked, when the flag is absent; a number that is malformed or out
 * of range throws UsageError instead. Undeclared flags already throw during construction.
 */
#include "app/Args.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace app {

std::string Shown(const std::string& text) {
    constexpr size_t LIMIT = 64, KEEP = 40;
    if (text.size() <= LIMIT) return text;
    // Steps back over UTF-8 continuation bytes: if byte 40 is the second byte of a two-byte
    // character, the cut moves to 39 and that character is left out whole.
    size_t cut = KEEP;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

Args::Args(const std::vector<std::string>& args, std::set<std::string> valued, std::set<std::string> switches) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A dash followed by a digit or a dot is a positional, so -5 and -.5 can be given as
        // values; a lone dash is one too.
        if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.'))) {
            std::string flag = a, value;
            bool inlineValue = false;
            if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
                flag = a.substr(0, eq);
                value = a.substr(eq + 1);
                inlineValue = true;
            }
            if (valued.count(flag)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size()) throw UsageError("option " + Shown(flag) + " needs a value");
                    // The next word is taken even if it starts with a dash, and ++i keeps the loop
                    // from reading it again.
                    value = args[++i];
                }
                m_values[flag] = value;
            } else if (switches.count(flag) && !inlineValue) {
                m_switches.insert(flag);
            } else {
                throw UsageError("unknown option " + Shown(flag));
            }
        } else {
            m_positionals.push_back(a);
        }
    }
}

std::optional<std::string> Args::Value(const std::string& flag) const {
    auto it = m_values.find(flag);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::string Args::ValueOr(const std::string& flag, const std::string& fallback) const {
    auto v = Value(flag);
    return v ? *v : fallback;
}

int Args::IntOr(const std::string& flag, int fallback, int min, int max) const {
    auto v = Value(flag);
    if (!v) return fallback;
    int out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // from_chars stops at the first character it cannot use, so the end must be checked too: 12x
    // parses as 12 but leaves the x.
    if (ec != std::errc() || p != v->data() + v->size())
        throw UsageError("option " + flag + " takes a whole number, not '" + Shown(*v) + "'");
    if (out < min || out > max)
        throw UsageError("option " + flag + " must be from " + std::to_string(min) + " to " + std::to_string(max));
    return out;
}

double Args::DoubleOr(const std::string& flag, double fallback, double min, double max) const {
    auto v = Value(flag);
    if (!v) return fallback;
    char* end = nullptr;
    double out = std::strtod(v->c_str(), &end);
    // Empty text needs its own test because strtod then stops at the end of the string as well.
    // NaN must be caught here, since both range comparisons below are false for it.
    if (v->empty() || end != v->c_str() + v->size() || !std::isfinite(out))
        throw UsageError("option " + flag + " takes a number, not '" + Shown(*v) + "'");
    if (out < min || out > max) {
        char range[96];
        std::snprintf(range, sizeof range, " must be from %g to %g", min, max);
        throw UsageError("option " + flag + range);
    }
    return out;
}

}  // namespace app
