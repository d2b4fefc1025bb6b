#include "support/EmulatorProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "service/HttpSession.h"

#ifndef QUORVEL_EMULATOR_PATH
#error "QUORVEL_EMULATOR_PATH names the emulator binary"
#endif

namespace quorvel::test {

using nlohmann::json;

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& extraArguments) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  // Port 0 lets the system pick a free port, which is why the address has to be read back from the
  // child.
  std::vector<std::string> arguments{QUORVEL_EMULATOR_PATH, "--port", "0", "--data", data_.path()};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    // The pointers refer into arguments, which must stay unchanged until execv; the list has to
    // end with a null pointer.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // While the parent held this write end open, a child that died before printing would leave fgets
  // waiting forever instead of seeing end of file.
  close(out[1]);
  FILE* stream = fdopen(out[0], "r");
  char line[256] = {};
  const bool read = fgets(line, sizeof line, stream) != nullptr;
  fclose(stream);
  if (!read) throw std::runtime_error("the emulator did not start");
  url_ = line;
  while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
}

EmulatorProcess::~EmulatorProcess() { stop(); }

void EmulatorProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);  // its data folder goes with the test: nothing to shut down cleanly
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::pair<long, std::string> EmulatorProcess::request(const std::string& method, const std::string& path,
                                                      const std::string& body, const std::string& token) {
  static HttpSession session;
  HttpRequest request{method, url_ + path, {"Content-Type: application/json"}, body, std::nullopt, nullptr,
                      std::nullopt};
  if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
  const HttpResponse response = session.perform(request);
  return {response.status, response.body};
}

void EmulatorProcess::fault(const json& fault) {
  const auto [status, body] = request("POST", "/admin/faults", fault.dump());
  // Raises because a test would otherwise go on without the fault it asked for.
  if (status != 200) throw std::runtime_error("fault refused: " + body);
}

json EmulatorProcess::requests() { return json::parse(request("GET", "/admin/requests").second); }

json EmulatorProcess::media() { return json::parse(request("GET", "/admin/media").second); }

void EmulatorProcess::forget(const std::string& sha256) {
  request("POST", "/admin/forget", json{{"sha256", sha256}}.dump());
}

void EmulatorProcess::lose(const std::string& sha256) {
  const auto [status, body] = request("POST", "/admin/lose", json{{"sha256", sha256}}.dump());
  if (status != 200) throw std::runtime_error("lose refused: " + body);
}

void EmulatorProcess::decide(const std::string& userCode, bool approve) {
  request("POST", "/admin/devices/" + userCode + (approve ? "/approve" : "/deny"));
}

// The order matters: the start call yields both codes, the user code is approved, and only then is
// the device code exchanged for the token. A reply without a token makes at() raise.
std::string EmulatorProcess::signIn() {
  const json start = json::parse(request("POST", "/auth/device", R"({"client":"mac","name":"test"})").second);
  decide(start["userCode"], true);
  const json claim =
      json::parse(request("POST", "/auth/device/token", json{{"deviceCode", start["deviceCode"]}}.dump()).second);
  return claim.at("token");
}

}  // namespace quorvel::test
