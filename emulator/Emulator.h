#pragma once
// Emulator: a local library service and object store over HTTP, for tests,
// benchmarks and the demo. It speaks the service's API (device login, /me,
// logout, prepare, complete), plays storage behind signed expiring URLs,
// serves an approval page at "/" and the web library at "/app/library/"
// (the pages the app opens), and has an admin API for tests: the
// library's media, forgetting or losing a content, fault injection and request counts.
// It listens on 127.0.0.1 only.

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Faults.h"
#include "Library.h"

namespace emulator {

struct Options {
  int port = 0;                                  // 0 picks a free port
  std::string dataDir;
  bool autoApprove = false;                      // approve every device code at once
  int64_t partBytes = 8 * 1024 * 1024;           // size of every part but the last
  int64_t multipartAbove = 64 * 1024 * 1024;     // larger files go up in parts
  int64_t urlTtl = 3600;                         // seconds a storage URL stays valid
  int64_t deviceInterval = 5;                    // seconds between device polls
  double deviceLifetime = 900;                   // seconds a device code stays valid
};

class Emulator {
 public:
  explicit Emulator(Options options);
  // Binds the port; returns the address ("http://127.0.0.1:PORT").
  std::string bind();
  // Serves until stop().
  void serve();
  void stop();

 private:
  void limitBodies();
  void routeService();
  void routeStorage();
  void routeAdmin();
  void routePage();

  bool authorized(const httplib::Request& request, httplib::Response& response);
  // Counts the request and applies a fault queued for `route`; true when the fault answered.
  bool faulted(const std::string& route, httplib::Response& response);
  std::string signedUrl(const std::string& path) const;
  bool signatureValid(const httplib::Request& request, httplib::Response& response) const;
  nlohmann::json prepareResult(const nlohmann::json& file, bool includeForgotten);
  // Stores an upload's body at `path`, refused unstored when it runs past `limit` bytes.
  void receive(const httplib::Request& request, const httplib::ContentReader& reader, int64_t limit,
               const std::string& path, httplib::Response& response);

  Options options_;
  std::string base_;
  Library library_;
  Faults faults_;
  httplib::Server server_;
};

}  // namespace emulator
