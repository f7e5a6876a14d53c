#include "tests/wayland/terminal_log.h"

#include <fstream>
#include <sstream>

namespace qh::test {
namespace {

// ESC [ ? 1000 h reports buttons, 1002 buttons and drags, in the terminal's oldest encoding.
std::string reportingOn(MouseReports reports) {
  switch (reports) {
    case MouseReports::none: return "";
    case MouseReports::buttons: return "printf '\\033[?1000h'; ";
    case MouseReports::buttonsAndDrags: return "printf '\\033[?1002h'; ";
  }
  return "";
}

}  // namespace

TerminalLog::TerminalLog(SwayDesktop& desktop, const std::string& appId, MouseReports reports, Terminal terminal)
    : path_(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + appId + ".log") {
  // Raw mode, no echo: every byte reaches dd at once and nothing is drawn back. dd copies
  // one byte at a time, so the log is written as the bytes come.
  const std::string script = "stty raw -echo; " + reportingOn(reports) + "exec dd bs=1 of='" + path_ + "' 2>/dev/null";
  // One wheel report per notch: foot's default sends three. xterm reads UTF-8 with -u8.
  if (terminal == Terminal::xterm) pid_ = desktop.start({"xterm", "-class", appId, "-u8", "-e", "sh", "-c", script});
  else pid_ = desktop.start({"foot", "--app-id=" + appId, "-o", "scrollback.multiplier=1", "sh", "-c", script});
}

std::string TerminalLog::bytes() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<MouseReport> mouseReports(const std::string& bytes) {
  std::vector<MouseReport> reports;
  constexpr std::size_t LENGTH = 6;  // ESC [ M, then button, column and row, each plus 32
  for (std::size_t at = bytes.find("\033[M"); at != std::string::npos && at + LENGTH <= bytes.size();
       at = bytes.find("\033[M", at + LENGTH)) {
    const auto value = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + 3 + i]) - 32; };
    reports.push_back({value(0), value(1), value(2)});
  }
  return reports;
}

}  // namespace qh::test
