#pragma once
// ConsoleOutput: a command's answers on this process's standard output and
// standard error, with its progress line on the terminal: the same whether
// the command runs here (SenderCommands writes them) or in the process that
// sends (its answer lines arrive over the control socket).

#include "ProgressLine.h"
#include "setup/CommandOutput.h"
#include "setup/ControlMessage.h"

namespace quorvel::cli {

class ConsoleOutput : public CommandOutput {
 public:
  explicit ConsoleOutput(ProgressLine& progress) : progress_(progress) {}

  void out(std::string_view text) override;
  void err(std::string_view text) override;
  void progress(std::string_view text) override;

  // One answer line from the process that carries out the command.
  void answer(const ControlAnswer& line);

 private:
  ProgressLine& progress_;
};

}  // namespace quorvel::cli
