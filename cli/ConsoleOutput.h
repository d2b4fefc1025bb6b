#pragma once
// ConsoleOutput: a command's answers on this process's standard output and
// standard error, with its progress line on the terminal: the same whether
// the command runs here (SenderCommands writes them) or in the process that
// sends (its answer lines arrive over the control socket).
//
// Everything the tool writes to its terminal goes through here or through
// printOut and printErr: made printable line by line (support/Text.h), so
// that no text from elsewhere — the service's answers, file names, the
// process that sends — reaches the terminal as a control sequence. A text
// that may hold line feeds of its own is made printable() where it enters a
// line, so that it cannot add lines either.

#include <string_view>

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

// Whole lines, "\n" included, on the standard output and the standard error
// while no progress line is drawn; written at once.
void printOut(std::string_view text);
void printErr(std::string_view text);

}  // namespace quorvel::cli
