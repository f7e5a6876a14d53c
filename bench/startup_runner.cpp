// Start-up of short-lived commands, side by side: startup_runner RUNS NAME=FILE:COMMAND...
// FILE is what the command reads on standard input ("-" for nothing), COMMAND is split on
// spaces. The commands run round-robin, one run of each per round, so a change in the machine's
// load falls on all of them alike. Prints per command the median and 10th/90th percentile of
// the wall time from fork to exit, the ratio of medians to the first command; the median CPU time
// (user and system of the whole process, all its threads, from wait4) and page faults (minor and
// major) with their ratios to the first command; and the largest peak resident set any of its runs
// had (the figure /usr/bin/time -v reports, read the same way through wait4).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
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
  std::vector<double> cpuMs;
  std::vector<double> faults;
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

// posix_spawn starts the command without copying the runner's pages (glibc spawns with
// CLONE_VFORK), so the child's page faults are the command's own, not a fork's copy-on-write.
pid_t spawn(const Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0,
                                   command.input == "-" ? "/dev/null" : command.input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const auto& word : command.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "%s did not start: %s\n", command.name.c_str(), std::strerror(error));
    std::exit(1);
  }
  return pid;
}

double milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

void runOnce(Command& command) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = spawn(command);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
    std::fprintf(stderr, "%s did not run (status %d)\n", command.name.c_str(), status);
    std::exit(1);
  }
  command.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.cpuMs.push_back(milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
  command.faults.push_back(static_cast<double>(usage.ru_minflt + usage.ru_majflt));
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
  for (auto& command : commands) {
    command.ms.clear();
    command.cpuMs.clear();
    command.faults.clear();
  }
  for (int round = 0; round < runs; ++round)
    for (auto& command : commands) runOnce(command);

  const Command& first = commands.front();
  double baseWall = percentile(first.ms, 0.5);
  double baseCpu = percentile(first.cpuMs, 0.5);
  double baseFaults = percentile(first.faults, 0.5);
  std::printf(
      "| Command | wall median ms | p10–p90 ms | × first | CPU median ms | × first | page faults "
      "| × first | peak RSS KiB |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& command : commands) {
    double wall = percentile(command.ms, 0.5);
    double cpu = percentile(command.cpuMs, 0.5);
    double faults = percentile(command.faults, 0.5);
    std::printf("| %s | %.2f | %.2f–%.2f | %.2f | %.2f | %.2f | %.0f | %.2f | %ld |\n",
                command.name.c_str(), wall, percentile(command.ms, 0.1),
                percentile(command.ms, 0.9), wall / baseWall, cpu, cpu / baseCpu, faults,
                faults / baseFaults, command.peakKb);
  }
}
