#include "ConsoleOutput.h"

#include <iostream>

#include "support/Text.h"

namespace quorvel::cli {

void ConsoleOutput::out(std::string_view text) { progress_.print(std::cout, printableLines(text)); }

void ConsoleOutput::err(std::string_view text) { progress_.print(std::cerr, printableLines(text)); }

void ConsoleOutput::progress(std::string_view text) { progress_.show(text); }

void ConsoleOutput::answer(const ControlAnswer& line) {
  switch (line.kind) {
    case ControlAnswer::Kind::out: return out(line.text);
    case ControlAnswer::Kind::err: return err(line.text);
    case ControlAnswer::Kind::progress: return progress(line.text);
    case ControlAnswer::Kind::exit: return;  // the request's result, never handed on
  }
}

void printOut(std::string_view text) { std::cout << printableLines(text) << std::flush; }

void printErr(std::string_view text) { std::cerr << printableLines(text) << std::flush; }

}  // namespace quorvel::cli
