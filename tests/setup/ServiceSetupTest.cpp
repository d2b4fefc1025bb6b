// Which origin a program talks to. Asking a keyring for its tokens may show
// an unlock prompt, so the token store is asked only where a move can apply.
#include <gtest/gtest.h>

#include "service/FileTokenStore.h"
#include "service/ProductionAPI.h"
#include "setup/ServiceSetup.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(ServiceSetupOrigin, OnlyTheBuiltInOriginsAskTheTokenStore) {
  const struct {
    std::optional<std::string> configured;
    std::string origin;
    bool asked;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080", false},
      {"https://photos.example.org", "https://photos.example.org", false},
      // Look-alikes of the built-in origin are other servers.
      {"https://api.quorvel.app.example.org", "https://api.quorvel.app.example.org", false},
      {"https://api.quorvel.app/v2", "https://api.quorvel.app/v2", false},
      {std::nullopt, ProductionAPI::current, true},
      {"HTTPS://API.QUORVEL.APP/", ProductionAPI::current, true},
      {ProductionAPI::legacy, ProductionAPI::current, true},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    FileTokenStore files(dir / "tokens");
    StateStore store(":memory:");
    int asked = 0;
    const auto tokens = [&]() -> TokenStore& {
      ++asked;
      return files;
    };
    EXPECT_EQ(ServiceSetup::origin(c.configured, tokens, store, silentLog()), c.origin)
        << c.configured.value_or("built-in");
    EXPECT_EQ(asked > 0, c.asked) << c.configured.value_or("built-in");
  }
}

}  // namespace
}  // namespace quorvel
