#include "setup/VerificationTexts.h"

#include <nlohmann/json.hpp>

#include "setup/FolderTexts.h"
#include "support/ByteCount.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel::VerificationTexts {

namespace {

using Folder = Verification::Folder;

std::string shown(const std::string& path) { return printable(shortPath(path)); }

// A fate's count with its noun: files, or the entries a walk stepped over.
std::string countOf(LibraryFate fate, int64_t count) {
  if (fate == LibraryFate::leftOut || fate == LibraryFate::hiddenOrSystem) {
    return counted(count, "file or folder", "files or folders");
  }
  return counted(count, "file", "files");
}

// "(unsupported image)", or "(2 unsupported image, 1 too large)" for several reasons.
std::string refusalsText(const std::map<std::string, int64_t>& refusals) {
  std::string text;
  for (const auto& [reason, count] : refusals) {
    const std::string said = reason.empty() ? "no reason given" : printable(reason);
    text += (text.empty() ? "" : ", ") + (refusals.size() > 1 ? std::to_string(count) + " " + said : said);
  }
  return " (" + text + ")";
}

const char* problemKey(Folder::Problem problem) {
  switch (problem) {
    case Folder::Problem::missing: return "missing";
    case Folder::Problem::accessDenied: return "accessDenied";
    case Folder::Problem::incomplete: return "incomplete";
  }
  return "missing";
}

}  // namespace

std::string text(const Verification::Report& report, bool sendingNow) {
  int64_t media = 0;
  for (const LibraryFate fate : allLibraryFates) {
    if (fate != LibraryFate::leftOut && fate != LibraryFate::hiddenOrSystem) media += report.count(fate);
  }
  std::string folders;
  for (const auto& folder : report.folders) folders += (folders.empty() ? "" : ", ") + shown(folder);
  std::string text = (folders.empty() ? "No folders are watched" : folders) + ": " +
                     counted(media, "file", "files") + "\n";
  for (const LibraryFate fate : allLibraryFates) {
    const int64_t count = report.count(fate);
    if (count == 0 && fate != LibraryFate::inLibrary) continue;
    text += "  " + std::string(fateWords(fate)) + ": " + countOf(fate, count) +
            (fate == LibraryFate::refused ? refusalsText(report.refusals) : "") + "\n";
  }
  if (!report.notInLibrary.empty()) {
    text += counted(static_cast<long long>(report.notInLibrary.size()), "photo or video is", "photos and videos are") +
            " not in the library:\n";
  }
  for (const auto& file : report.notInLibrary) {
    text += "  " + shown(file.path) + ": " + std::string(fateWords(file.fate)) +
            (file.detail.empty() ? "" : " (" + printable(file.detail) + ")") + "\n";
  }
  const bool plural = report.sentAgain != 1;
  if (report.sentAgain > 0 && report.dryRun) {
    text += counted(report.sentAgain, "file is", "files are") + " no longer in the library: `quorvel-sync verify` " +
            "without --dry-run has " + (plural ? "them" : "it") + " sent again.\n";
  } else if (report.sentAgain > 0) {
    text += counted(report.sentAgain, "file was", "files were") + " no longer in the library: " +
            (plural ? "they are" : "it is") +
            (sendingNow ? " being sent again now.\n" : " sent again at the next pass (`quorvel-sync sync` sends now).\n");
  }
  if (report.readAgain > 0) {
    text += counted(report.readAgain, "file has", "files have") + " other bytes than when read" +
            (report.dryRun ? ".\n" : std::string(": read again at the next pass.\n"));
  }
  if (report.complete()) text += "Every photo and video is in the library.\n";
  return text;
}

std::string unreadText(const Verification::Report& report) {
  std::string text;
  for (const auto& folder : report.unread) {
    switch (folder.problem) {
      case Folder::Problem::missing:
        text += shown(folder.path) + " is not there (deleted, or its disk not mounted): nothing in it was verified.\n";
        break;
      case Folder::Problem::accessDenied:
        text += FolderTexts::accessDenied(folder.path);
        break;
      case Folder::Problem::incomplete:
        text += shown(folder.path) + ": not every folder in it could be read (" + printable(folder.detail) + ").\n";
        break;
    }
  }
  return text;
}

std::string json(const Verification::Report& report) {
  nlohmann::json counts = nlohmann::json::object();
  for (const LibraryFate fate : allLibraryFates) counts[std::string(fateKey(fate))] = report.count(fate);
  nlohmann::json files = nlohmann::json::array();
  for (const auto& file : report.notInLibrary) {
    files.push_back({{"path", file.path},
                     {"reason", fateKey(file.fate)},
                     {"detail", file.detail.empty() ? nlohmann::json(nullptr) : nlohmann::json(file.detail)}});
  }
  nlohmann::json unread = nlohmann::json::array();
  for (const auto& folder : report.unread) {
    unread.push_back({{"path", folder.path},
                      {"problem", problemKey(folder.problem)},
                      {"detail", folder.detail.empty() ? nlohmann::json(nullptr) : nlohmann::json(folder.detail)}});
  }
  const nlohmann::json object{{"folders", report.folders},     {"complete", report.complete()},
                              {"dryRun", report.dryRun},       {"counts", std::move(counts)},
                              {"refusals", report.refusals},   {"notInLibrary", std::move(files)},
                              {"unreadFolders", std::move(unread)}, {"sentAgain", report.sentAgain},
                              {"readAgain", report.readAgain}};
  return printableJson(object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) + "\n";
}

std::string progress(const Verification::Tally& tally) {
  return "Verifying " + shortPath(tally.folder) + ": " +
         counted(tally.files, "photo or video", "photos and videos") + ", " + std::to_string(tally.confirmed) +
         " in the library" + (tally.bytesRead > 0 ? ", " + byteCount(tally.bytesRead) + " read" : "");
}

}  // namespace quorvel::VerificationTexts
