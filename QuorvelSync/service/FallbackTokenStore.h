#pragma once
// FallbackTokenStore: device tokens in the desktop's keyring, and in files
// readable only by the user (a FileTokenStore) where the keyring does not
// keep one: a locked collection whose prompt the user dismissed or that no
// prompt can unlock, a missing default collection, a keyring that refuses
// the item. Connecting this computer then completes all the same, and one
// log line says why and where the token went.
//
// A file holds a token only while the keyring refused the latest one: a
// token the keyring keeps removes the file of its origin. So reads look in
// the file first: it is never older than the keyring's item, and a locked
// keyring whose token already went to a file is not asked again (which
// would show its prompt at every start).
//
// Thread safety: as its two stores, each safe from any thread; a save racing
// a read of the same origin may answer the old token or the new one.

#include <memory>
#include <optional>
#include <string>

#include "service/FileTokenStore.h"
#include "service/KeychainTokenStore.h"
#include "service/TokenStore.h"
#include "state/SyncError.h"
#include "support/LogFunction.h"

namespace quorvel {

class FallbackTokenStore : public TokenStore {
 public:
  FallbackTokenStore(std::shared_ptr<KeychainTokenStore> keyring, std::shared_ptr<FileTokenStore> files,
                     LogFunction log);

  // The file's token, otherwise the keyring's. Raises the keyring's errors.
  std::optional<std::string> token(const std::string& url) override;
  // Into the keyring, removing the file of that origin; where the keyring
  // refuses, into the file, with one log line. Raises the file's error when
  // both refuse.
  void save(const std::string& token, const std::string& url) override;
  // From both: the file first, then the keyring, whose error is raised.
  void remove(const std::string& url) override;
  std::optional<std::string> storedToken(const std::string& url) override;

  // KeychainTokenStore::adopt for a token the keyring keeps; a token kept in
  // a file has no item to write again.
  void adopt(const std::string& url);
  // Whether the token of that origin is kept in a file because the keyring refused it.
  bool keptInFile(const std::string& url);
  // The folder of the files.
  const std::string& fileFolder() const { return files_->directory(); }

 private:
  void keepInFile(const std::string& token, const std::string& url, const SyncError& refusal);

  const std::shared_ptr<KeychainTokenStore> keyring_;
  const std::shared_ptr<FileTokenStore> files_;
  const LogFunction log_;
};

}  // namespace quorvel
