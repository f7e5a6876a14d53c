// Start-up of short-lived commands, side by side: startup_runner RUNS NAME=FILE:COMMAND...
// FILE is what the command reads on standard input ("-" for nothing), COMMAND is split on
// spaces. The commands run round-robin, one run of each per round, so a change in the machine's
// load falls on all of them alike. Prints per command the median and 10th/90th percentile of
// the wall time from fork to exit, the ratio of medians to the first command, and the largest
// peak resident set any of its runs had (the figure /usr/bin/time -v reports, read the same way
// through wait4).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Command {
  std::string name;
  std::string input;
  std::vector<std::string> argv;
  std::vector<double> ms;
  long peakKb = 0;
};

Command parseCommand(const std::string& entry) {
  Command command;
  auto equals = entry.find('=');
  auto colon = entry.find(':', equals + 1);
  if (equals == std::string::npos || colon == std::string::npos) {
    std::fprintf(stderr, "bad command: %s (want NAME=FILE:COMMAND)\n", entry.c_str());
    std::exit(2);
  }
  command.name = entry.substr(0, equals);
  command.input = entry.substr(equals + 1, colon - equals - 1);
  std::istringstream words(entry.substr(colon + 1));
  for (std::string word; words >> word;) command.argv.push_back(word);
  return command;
}

[[noreturn]] void execChild(const Command& command) {
  int in = open(command.input == "-" ? "/dev/null" : command.input.c_str(), O_RDONLY);
  int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> argv;
  for (const auto& word : command.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void runOnce(Command& command) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) execChild(command);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
    std::fprintf(stderr, "%s did not run (status %d)\n", command.name.c_str(), status);
    std::exit(1);
  }
  command.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.peakKb = std::max(command.peakKb, usage.ru_maxrss);
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_runner RUNS NAME=FILE:COMMAND...\n");
    return 2;
  }
  int runs = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc; ++i) commands.push_back(parseCommand(argv[i]));
  for (auto& command : commands) runOnce(command);  // warm the page cache
  for (auto& command : commands) command.ms.clear();
  for (int round = 0; round < runs; ++round)
    for (auto& command : commands) runOnce(command);

  double base = percentile(commands.front().ms, 0.5);
  std::printf("| Command | median ms | p10–p90 ms | × first | peak RSS KiB |\n|---|---|---|---|---|\n");
  for (const auto& command : commands) {
    double median = percentile(command.ms, 0.5);
    std::printf("| %s | %.2f | %.2f–%.2f | %.2f | %ld |\n", command.name.c_str(), median,
                percentile(command.ms, 0.1), percentile(command.ms, 0.9), median / base,
                command.peakKb);
  }
}
