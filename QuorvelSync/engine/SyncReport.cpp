#include "engine/SyncReport.h"

#include "support/ByteCount.h"

namespace quorvel {

std::string SyncReport::summary() const {
  std::string text = std::to_string(sent) + " sent (" + byteCount(sentBytes) + "), " + std::to_string(alreadyThere) +
                     " already there";
  if (forgotten >= 1) text += ", " + std::to_string(forgotten) + " deleted from the library, left alone";
  if (failed > 0) text += ", " + std::to_string(failed) + " failed, retried later";
  if (rejected > 0) text += ", " + std::to_string(rejected) + " refused";
  return text;
}

}  // namespace quorvel
