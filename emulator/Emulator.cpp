#include "Emulator.h"

#include "LibraryDay.h"
#include "LibraryPage.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace emulator {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kLibraryId = "lib-1";
// Every body but an upload's is read whole into memory before its route sees
// it. The admin API takes more: a test's fault may carry an oversized answer.
constexpr uint64_t kMostRequestBytes = 1024 * 1024;
constexpr uint64_t kMostAdminBytes = 64 * 1024 * 1024;

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void answerJson(httplib::Response& response, const json& body, int status = 200) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void answerText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text, "text/plain; charset=utf-8");
}

// An answer given before the upload's body was read: the connection closes
// after it, so that the unread bytes are never taken for the next request.
void closeUnread(httplib::Response& response) { response.set_header("Connection", "close"); }

// Errors on the storage routes are XML, unlike the service's JSON and plain text. Neither argument
// is escaped, so pass fixed text without markup characters.
void storageError(httplib::Response& response, int status, const std::string& code, const std::string& message) {
  response.status = status;
  response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" +
                           message + "</Message></Error>",
                       "application/xml");
}

// The Content-Length a request declares; none when it has none or it is not a number.
std::optional<uint64_t> declaredLength(const httplib::Request& request) {
  if (!request.has_header("Content-Length")) return std::nullopt;
  const std::string text = request.get_header_value("Content-Length");
  uint64_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

// An upload larger than the content or part it belongs to, refused as S3 refuses
// one past its limit; nothing of it is stored.
void tooLarge(httplib::Response& response, int64_t limit) {
  storageError(response, 400, "EntityTooLarge",
               "Your proposed upload exceeds the maximum allowed size of " + std::to_string(limit) + " bytes");
  closeUnread(response);
}

// HMAC-SHA256 fills 32 bytes of the buffer, which gives 64 hex digits. Signing and checking both
// go through here, so the two forms always agree.
std::string hmacHex(const std::string& key, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), digest, &length);
  return hexOf(digest, length);
}

}  // namespace

Emulator::Emulator(Options options)
    : options_(std::move(options)), library_(options_.dataDir, options_.multipartAbove, options_.partBytes) {
  server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Idle connections close soon, so that stopping never waits long for them.
  server_.set_keep_alive_timeout(2);
  // Small JSON answers go out at once: without it, a kept-alive connection
  // waits for the client's delayed acknowledgement (40 ms) on each answer.
  server_.set_tcp_nodelay(true);
  limitBodies();
  routeService();
  routeStorage();
  routeAdmin();
  routePage();
}

// Port 0 lets the system pick a free port; a fixed port that is taken becomes -1 and throws. base_
// then holds the real port, which signedUrl() and the device routes put in their links.
std::string Emulator::bind() {
  const int port = options_.port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                      : (server_.bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
  if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
  base_ = "http://127.0.0.1:" + std::to_string(port);
  return base_;
}

// Blocks the calling thread until stop() is called from elsewhere.
void Emulator::serve() { server_.listen_after_bind(); }

void Emulator::stop() { server_.stop(); }

bool Emulator::faulted(const std::string& route, httplib::Response& response) {
  const auto fault = faults_.hit(route);
  if (!fault) return false;
  if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  if (fault->drop) {
    // Promise a long answer, send a few bytes, and end the connection.
    response.status = 200;
    response.set_content_provider(
        1000, "application/json",
        [](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset == 0) sink.write("{\"cut", 5);
          return offset == 0;
        });
    return true;
  }
  if (fault->status == 0) return false;
  response.status = fault->status;
  for (const auto& [name, value] : fault->headers) response.set_header(name, value);
  if (fault->dripMs > 0) {
    // Each byte in a chunk of its own, so that the answer is never idle for long.
    const auto drip = [body = fault->body.value_or(""), dripMs = fault->dripMs](size_t offset,
                                                                                 httplib::DataSink& sink) {
      if (offset >= body.size()) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
      return sink.write(body.data() + offset, 1);  // false once the client went away
    };
    response.set_chunked_content_provider("application/json", drip);
  } else if (fault->body) {
    response.set_content(*fault->body, "application/json");
  }
  return true;
}

void Emulator::limitBodies() {
  // Before any body is read: an upload to storage is streamed to disk and
  // limited by its upload; every other body is held whole, so it is limited
  // (1 MiB, the admin API 64 MiB), and one without a declared length is not taken.
  server_.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    using Handled = httplib::Server::HandlerResponse;
    if (request.method == "PUT" && request.path.starts_with("/storage/")) return Handled::Unhandled;
    const uint64_t most = request.path.starts_with("/admin/") ? kMostAdminBytes : kMostRequestBytes;
    const auto length = declaredLength(request);
    if (!length && !request.has_header("Transfer-Encoding")) return Handled::Unhandled;  // no body
    if (!length) {
      answerText(response, 411, "a body needs a Content-Length");
    } else if (*length > most) {
      answerText(response, 413, "a body may hold at most " + std::to_string(most) + " bytes");
    } else {
      return Handled::Unhandled;
    }
    closeUnread(response);
    return Handled::Handled;
  });
}

// On false the 401 is already written, so a caller only has to return.
bool Emulator::authorized(const httplib::Request& request, httplib::Response& response) {
  const std::string header = request.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (header.starts_with(prefix) && library_.tokenValid(header.substr(prefix.size()))) return true;
  answerJson(response, {{"error", "unauthorized"}}, 401);
  return false;
}

void Emulator::routeService() {
  server_.Post("/auth/device", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("device", response)) return;
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
      return answerText(response, 400, "a device name is needed");
    }
    const Device device = library_.startDevice(body["name"], options_.deviceLifetime, options_.autoApprove);
    answerJson(response, {{"deviceCode", device.deviceCode},
                          {"userCode", device.userCode},
                          {"verifyUrl", base_ + "/device?code=" + device.userCode},
                          {"interval", options_.deviceInterval}});
  });

  server_.Post("/auth/device/token", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("device/token", response)) return;
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("deviceCode") || !body["deviceCode"].is_string()) {
      return answerText(response, 400, "a device code is needed");
    }
    const auto device = library_.claim(body["deviceCode"]);
    if (!device) return answerText(response, 404, "unknown or expired device code");
    json answer{{"status", device->status}};
    if (device->status == "approved") answer["token"] = device->token;
    answerJson(response, answer);
  });

  server_.Get("/me", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("me", response) || !authorized(request, response)) return;
    answerJson(response, {{"user", {{"id", "user-1"}, {"email", "demo@quorvel.test"}, {"name", "Demo"}}},
                          {"libraryId", kLibraryId}});
  });

  server_.Post("/auth/logout", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("logout", response) || !authorized(request, response)) return;
    library_.revoke(request.get_header_value("Authorization").substr(7));
    response.status = 204;
  });

  server_.Post(R"(/spaces/([^/]+)/media/prepare)", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("prepare", response) || !authorized(request, response)) return;
    if (request.matches[1] != kLibraryId) return answerText(response, 404, "no such library");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("files") || !body["files"].is_array()) {
      return answerText(response, 400, "files are needed");
    }
    const bool includeForgotten = body.value("includeForgotten", false);
    json answer = json::array();
    for (const auto& file : body["files"]) answer.push_back(prepareResult(file, includeForgotten));
    answerJson(response, answer);
  });

  server_.Post(R"(/spaces/([^/]+)/media/complete)", [this](const httplib::Request& request, httplib::Response& response) {
    if (faulted("complete", response) || !authorized(request, response)) return;
    if (request.matches[1] != kLibraryId) return answerText(response, 404, "no such library");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("mediaIds") || !body["mediaIds"].is_array()) {
      return answerText(response, 400, "mediaIds are needed");
    }
    std::map<std::string, std::map<int64_t, std::string>> multipart;
    for (const auto& entry : body.value("multipart", json::array())) {
      auto& parts = multipart[entry.value("mediaId", "")];
      for (const auto& part : entry.value("parts", json::array())) {
        parts[wholeNumber(part.value("partNumber", json())).value_or(0)] = part.value("etag", "");
      }
    }
    json answer = json::array();
    for (const auto& id : body["mediaIds"]) {
      if (!id.is_string()) continue;
      const std::string mediaId = id;
      const auto parts = multipart.count(mediaId) ? std::optional(multipart[mediaId]) : std::nullopt;
      answer.push_back({{"mediaId", mediaId}, {"status", library_.complete(mediaId, parts)}});
    }
    answerJson(response, answer);
  });
}

json Emulator::prepareResult(const json& file, bool includeForgotten) {
  const std::string sha256 = file.value("sha256", "");
  // The file's time is optional: without a whole number, the item is dated by its arrival.
  const int64_t lastModified = wholeNumber(file.value("lastModified", json())).value_or(0);
  const Offer offer = library_.offer(sha256, wholeNumber(file.value("bytes", json())).value_or(0),
                                     file.value("mime", ""), file.value("name", ""), lastModified, includeForgotten);
  json result{{"sha256", sha256}, {"status", offer.status}};
  if (offer.status == "invalid") return result;
  result["mediaId"] = offer.media.mediaId;
  if (offer.status != "upload") return result;
  if (offer.media.uploadId.empty()) {
    result["url"] = signedUrl("/storage/" + offer.media.mediaId);
    result["headers"] = {{"Content-Type", offer.media.mime.empty() ? "application/octet-stream" : offer.media.mime}};
    return result;
  }
  json parts = json::array();
  for (int64_t number = 1; number <= offer.media.partCount; ++number) {
    parts.push_back({{"partNumber", number},
                     {"url", signedUrl("/storage/" + offer.media.uploadId + "/parts/" + std::to_string(number))}});
  }
  result["multipart"] = {{"uploadId", offer.media.uploadId}, {"partBytes", offer.media.partBytes}, {"parts", parts}};
  return result;
}

// Signs the path and the expiry joined by a newline, so changing either breaks the signature;
// signatureValid() must build exactly the same text. With the clock at 1000 and urlTtl 60, the URL
// carries expires=1060 and still works in second 1060, but not in 1061.
std::string Emulator::signedUrl(const std::string& path) const {
  const std::string expires = std::to_string(nowSeconds() + options_.urlTtl);
  return base_ + path + "?expires=" + expires + "&signature=" + hmacHex(library_.signingSecret(), path + "\n" + expires);
}

bool Emulator::signatureValid(const httplib::Request& request, httplib::Response& response) const {
  // Like a real object store, a signed URL takes no other credentials.
  if (request.has_header("Authorization")) {
    storageError(response, 400, "InvalidArgument", "Only one authentication mechanism allowed");
    return false;
  }
  const std::string expires = request.get_param_value("expires");
  const std::string signature = request.get_param_value("signature");
  // Checked before the expiry, so a changed expires value is answered as a bad signature, not as
  // an expired URL.
  if (hmacHex(library_.signingSecret(), request.path + "\n" + expires) != signature) {
    storageError(response, 403, "SignatureDoesNotMatch", "The request signature does not match");
    return false;
  }
  // Digits only and at most 18 of them, so stoll can neither throw nor overflow.
  if (expires.empty() || expires.find_first_not_of("0123456789") != std::string::npos || expires.size() > 18 ||
      std::stoll(expires) < nowSeconds()) {
    storageError(response, 403, "AccessDenied", "Request has expired");
    return false;
  }
  return true;
}

void Emulator::receive(const httplib::Request& request, const httplib::ContentReader& reader, int64_t limit,
                       const std::string& path, httplib::Response& response) {
  // Refused before a byte is read when it says it is larger than its upload.
  if (const auto length = declaredLength(request); length && *length > static_cast<uint64_t>(limit)) {
    return tooLarge(response, limit);
  }
  // Streamed to disk as it arrives: uploads are never held whole in memory.
  fs::create_directories(fs::path(path).parent_path());
  const std::string temporary = path + ".receiving";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  Sha256 received;
  int64_t total = 0;
  const bool complete = reader([&](const char* data, size_t length) {
    faults_.received(static_cast<int64_t>(length));
    total += static_cast<int64_t>(length);
    if (total > limit) return false;  // a body without a length that runs past its upload
    out.write(data, static_cast<std::streamsize>(length));
    received.add(data, length);
    return static_cast<bool>(out);
  });
  out.close();
  const std::string digest = received.hex();
  if (total > limit) {
    fs::remove(temporary);
    return tooLarge(response, limit);
  }
  if (!complete || !out) {
    fs::remove(temporary);
    return storageError(response, 500, "InternalError", "The upload did not arrive whole");
  }
  fs::rename(temporary, path);
  library_.noteReceived(path, digest);
  response.status = 200;
  response.set_header("ETag", "\"" + digest.substr(0, 32) + "\"");
}

namespace {

// Counts one upload in progress for as long as it lives.
struct UploadInProgress {
  // The destructor does the counting down, so every way out of an upload handler, early refusals
  // included, ends the count it started.
  explicit UploadInProgress(Faults& faults) : faults(faults) { faults.uploadStarted(); }
  ~UploadInProgress() { faults.uploadEnded(); }
  Faults& faults;
};

}  // namespace

void Emulator::routeStorage() {
  server_.Put(R"(/storage/([mu][0-9a-f]{24}))",
              [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
                UploadInProgress counted(faults_);
                const std::string mediaId = request.matches[1];
                const auto media = library_.mediaById(mediaId);
                if (faulted("storage", response) || !signatureValid(request, response)) return closeUnread(response);
                if (!Library::isOwnId(mediaId) || !media || media->state != "uploading") {
                  storageError(response, 404, "NoSuchUpload", "No such upload");
                  return closeUnread(response);
                }
                receive(request, reader, media->bytes, library_.singleUploadPath(mediaId), response);
              });
  server_.Put(R"(/storage/(u[0-9a-f]{24})/parts/([0-9]{1,5}))",
              [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
                UploadInProgress counted(faults_);
                if (faulted("part", response) || !signatureValid(request, response)) return closeUnread(response);
                const std::string uploadId = request.matches[1];
                const int64_t number = std::stoll(request.matches[2]);
                const auto media = library_.mediaByUpload(uploadId);
                if (!Library::isOwnId(uploadId) || !media || number < 1 || number > media->partCount) {
                  storageError(response, 404, "NoSuchUpload", "No such upload or part");
                  return closeUnread(response);
                }
                const int64_t offset = (number - 1) * media->partBytes;
                receive(request, reader, std::min(media->partBytes, media->bytes - offset),
                        library_.partPath(uploadId, number), response);
              });
  // Any other upload is refused before its body is read, which would otherwise be held whole.
  server_.Put(R"(/storage/.*)",
              [](const httplib::Request&, httplib::Response& response, const httplib::ContentReader&) {
                storageError(response, 404, "NoSuchUpload", "No such upload");
                closeUnread(response);
              });
}

void Emulator::routeAdmin() {
  server_.Get("/admin/media", [this](const httplib::Request&, httplib::Response& response) {
    answerJson(response, library_.listMedia());
  });
  server_.Post("/admin/media", [this](const httplib::Request& request, httplib::Response& response) {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_array()) return answerText(response, 400, "a list of contents is needed");
    try {
      answerJson(response, {{"added", library_.seed(body)}});
    } catch (const json::exception& error) {
      answerText(response, 400, std::string("bad content entry: ") + error.what());
    }
  });
  server_.Post("/admin/forget", [this](const httplib::Request& request, httplib::Response& response) {
    const json body = json::parse(request.body, nullptr, false);
    const std::string sha256 = body.is_object() ? body.value("sha256", "") : "";
    if (!Library::isDigest(sha256) || !library_.forget(sha256)) return answerText(response, 404, "no such content");
    answerJson(response, {{"forgotten", sha256}});
  });
  server_.Post("/admin/lose", [this](const httplib::Request& request, httplib::Response& response) {
    const json body = json::parse(request.body, nullptr, false);
    const std::string sha256 = body.is_object() ? body.value("sha256", "") : "";
    if (!Library::isDigest(sha256) || !library_.lose(sha256)) return answerText(response, 404, "no such content stored");
    answerJson(response, {{"lost", sha256}});
  });
  server_.Post("/admin/faults", [this](const httplib::Request& request, httplib::Response& response) {
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("route") || !body["route"].is_string()) {
      return answerText(response, 400, "a route is needed");
    }
    try {
      faults_.add(body["route"], faultFromJson(body));
    } catch (const json::exception& error) {
      return answerText(response, 400, error.what());
    }
    answerJson(response, {{"added", body["route"]}});
  });
  server_.Delete("/admin/faults", [this](const httplib::Request&, httplib::Response& response) {
    faults_.clear();
    answerJson(response, json::object());
  });
  server_.Get("/admin/requests", [this](const httplib::Request&, httplib::Response& response) {
    answerJson(response, faults_.counts());
  });
  server_.Delete("/admin/requests", [this](const httplib::Request&, httplib::Response& response) {
    faults_.resetCounts();
    answerJson(response, json::object());
  });
  server_.Get("/admin/devices", [this](const httplib::Request&, httplib::Response& response) {
    json list = json::array();
    for (const auto& device : library_.pendingDevices()) list.push_back({{"userCode", device.userCode}, {"name", device.name}});
    answerJson(response, list);
  });
  server_.Post(R"(/admin/devices/([A-Z-]+)/(approve|deny))", [this](const httplib::Request& request, httplib::Response& response) {
    if (!library_.decide(request.matches[1], request.matches[2] == "approve")) {
      return answerText(response, 404, "no such pending code");
    }
    answerJson(response, {{"decided", std::string(request.matches[1])}});
  });
}

namespace {

// The page number asked for; the first page when none or not a number.
int pageNumber(const httplib::Request& request) {
  try {
    // stoi reads leading digits, so "3x" gives 3, while a number too large for int throws and
    // falls back to 1. Zero and negative numbers are returned as they are.
    if (request.has_param("page")) return std::stoi(request.get_param_value("page"));
  } catch (const std::exception&) {
  }
  return 1;
}

void answerHtml(httplib::Response& response, const std::string& html, int status = 200) {
  response.status = status;
  response.set_content(html, "text/html; charset=utf-8");
}

}  // namespace

void Emulator::routePage() {
  // Serves both "/" and "/device". The code parameter comes from the verifyUrl handed out by
  // /auth/device and is empty on a plain visit.
  const auto page = [this](const httplib::Request& request, httplib::Response& response) {
    answerHtml(response, LibraryPage::render(library_.pendingDevices(), library_.listMedia(),
                                             request.get_param_value("code"), pageNumber(request)));
  };
  // The web library the app opens, at the app's web address (this emulator's own in the demo).
  server_.Get(R"(/app/library/?)", [this](const httplib::Request& request, httplib::Response& response) {
    // No day parameter shows the whole library; one that is present but cannot be parsed gets a
    // 400 page instead of falling back to it.
    if (!request.has_param("day")) {
      return answerHtml(response, LibraryPage::renderLibrary(library_.listMedia(), pageNumber(request)));
    }
    const std::string text = request.get_param_value("day");
    const auto day = LibraryDay::parse(text);
    if (!day) return answerHtml(response, LibraryPage::renderBadDay(text), 400);
    answerHtml(response, LibraryPage::renderDay(library_.listMedia(), *day, pageNumber(request)));
  });
  // The stored bytes of an image, for the page's thumbnails; nothing for other kinds.
  server_.Get(R"(/media/([0-9a-f]{64})/image)", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string sha256 = request.matches[1];
    const auto media = library_.mediaByDigest(sha256);
    std::ifstream file(library_.mediaPath(sha256), std::ios::binary);
    // A known digest is not enough: the media must be stored, be of a kind the page shows as an
    // image, and have a file that opened.
    if (!media || media->state != "stored" || !LibraryPage::showsImage(media->mime) || !file) {
      return answerText(response, 404, "no picture");
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // The address contains the content's digest, so a copy the browser keeps for an hour cannot
    // hold outdated bytes.
    response.set_header("Cache-Control", "max-age=3600");
    response.set_content(bytes.str(), media->mime);
  });
  server_.Get("/", page);
  server_.Get("/device", page);
  server_.Post("/device/decide", [this](const httplib::Request& request, httplib::Response& response) {
    // The result is ignored: a code that is no longer pending simply leads back to the page. Any
    // decision other than "approve" counts as a denial.
    library_.decide(request.get_param_value("userCode"), request.get_param_value("decision") == "approve");
    response.set_redirect("/");
  });
  server_.Post("/media/forget", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string sha256 = request.get_param_value("sha256");
    if (Library::isDigest(sha256)) library_.forget(sha256);
    // Redirecting after the POST means that reloading the page does not send the form again; it
    // happens even when the digest was malformed and nothing was forgotten.
    response.set_redirect(LibraryPage::returnAddress(request.get_param_value("back")));
  });
}

}  // namespace emulator
