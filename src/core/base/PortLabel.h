// A port's name where several programmers share a log or a screen: the device without /dev/
// ("ttyACM0"), so that each line and tile says which programmer it is about.
#pragma once

#include <string>
#include <string_view>

namespace tarkon {

inline std::string PortLabel(const std::string& path) {
  constexpr std::string_view kDevices = "/dev/";
  return path.starts_with(kDevices) ? path.substr(kDevices.size()) : path;
}

}  // namespace tarkon
