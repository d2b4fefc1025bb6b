#include "setup/DeviceName.h"

#include <unistd.h>

#include <fstream>
#include <string_view>

#include "support/Text.h"

namespace quorvel {

namespace {

// Inside double quotes, systemd (hostnamectl) puts a backslash before each
// " \ ` and $ of the name, as a shell would need; the name has none of them.
std::string withoutShellEscapes(std::string_view quoted) {
  constexpr std::string_view kEscaped = "\"\\`$";
  std::string name;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size() && kEscaped.find(quoted[i + 1]) != std::string_view::npos) ++i;
    name += quoted[i];
  }
  return name;
}

// machine-info is an environment-style file: the value may be quoted.
std::string prettyHostName(const std::string& machineInfo) {
  std::ifstream info(machineInfo);
  std::string line;
  while (std::getline(info, line)) {
    if (!line.starts_with("PRETTY_HOSTNAME=")) continue;
    std::string name = trimmed(line.substr(16));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      name = withoutShellEscapes(std::string_view(name).substr(1, name.size() - 2));
    } else if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      name = name.substr(1, name.size() - 2);
    }
    return trimmed(name);
  }
  return {};
}

}  // namespace

std::string deviceName(const std::string& machineInfo) {
  if (std::string pretty = prettyHostName(machineInfo); !pretty.empty()) return pretty;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "Linux";
}

}  // namespace quorvel
