#include <cctype>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine::net {

bool HttpClient::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n) return false;
        // The prefix must be lower case, since only the address is folded.
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace engine::net
