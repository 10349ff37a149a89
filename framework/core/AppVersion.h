#pragma once
namespace OVCore {

// The framework's application version: stored in every save bucket and tracked by the use statistics.
inline constexpr const char* APPLICATION_VERSION = "0.0.1.0";

}  // namespace OVCore
