#include "tests/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qh::test {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

// The test's own environment without the desktop variable, with the options' entries in
// place of any of the same name (a sanitiser reads only the first ASAN_OPTIONS it finds).
std::vector<std::string> environmentFor(const Options& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QUILLAVEN_SIM_DESKTOP=", 0) == 0) continue;
    bool replaced = false;
    for (const auto& extra : options.env) replaced = replaced || nameOf(extra) == nameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  if (!options.desktopFile.empty()) env.push_back("QUILLAVEN_SIM_DESKTOP=" + options.desktopFile);
  for (const auto& extra : options.env) env.push_back(extra);
  return env;
}

}  // namespace

std::string binary() { return QH_BINARY; }

#ifndef QH_INTERPOSABLE_BINARY
#define QH_INTERPOSABLE_BINARY QH_BINARY
#endif
std::string interposableBinary() { return QH_INTERPOSABLE_BINARY; }

std::vector<json> parseLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(json::parse(line, nullptr, false));
  return lines;
}

Sandbox::Sandbox() {
  char pattern[] = "/tmp/quillaven-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  journalPath_ = path("journal.jsonl");
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::string Sandbox::writeDesktop(json desktop) {
  if (!desktop.contains("journal")) desktop["journal"] = journalPath_;
  else journalPath_ = desktop["journal"].get<std::string>();
  if (journalPath_.front() != '/') journalPath_ = path(journalPath_);
  writeFile("desktop.json", desktop.dump(2));
  return path("desktop.json");
}

std::vector<json> Sandbox::journal() const {
  std::ifstream file(journalPath_);
  std::vector<json> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(json::parse(line, nullptr, false));
  return lines;
}

std::vector<json> Sandbox::journal(const std::string& effect) const {
  std::vector<json> matching;
  for (auto& line : journal()) {
    if (line.value("effect", "") == effect) matching.push_back(line);
  }
  return matching;
}

void Sandbox::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream file(name.front() == '/' ? name : path(name), std::ios::binary);
  file << content;
}

std::optional<std::string> Sandbox::readFile(const std::string& name) const {
  std::ifstream file(name.front() == '/' ? name : path(name), std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

json defaultDesktop() {
  // The same document the executable uses when no desktop file is named.
  std::ifstream file(std::string(QH_SOURCE_DIR) + "/docs/default-desktop.json");
  return json::parse(file);
}

json crowdedDesktop(int count, bool chained) {
  auto desktop = defaultDesktop();
  auto& elements = desktop["accessibility"]["elements"];
  for (int i = 0; i < count; ++i) {
    elements.push_back({{"id", "e" + std::to_string(i)},
                        {"parent", chained && i > 0 ? "e" + std::to_string(i - 1) : "w42"},
                        {"frame", {{"x", 50}, {"y", 150}, {"width", 100}, {"height", 100}}},
                        {"actions", {"AXPress"}}});
  }
  return desktop;
}

Process::Process(const Options& options) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  const std::string program = options.program.empty() ? binary() : options.program;
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  auto env = environmentFor(options);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Every signal at its default and none blocked, whatever the test runner was started
  // with (a background job ignores SIGINT, nohup SIGHUP): a host's child starts that way.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const int error = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (error != 0) throw std::runtime_error("could not start " + program);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  fcntl(in_, F_SETFD, FD_CLOEXEC);
  ::signal(SIGPIPE, SIG_IGN);
}

Process::~Process() {
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_}) if (fd >= 0) close(fd);
}

void Process::write(const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(in_, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Process::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void Process::signal(int signo) {
  if (signo != 0 && !reaped_) kill(pid_, signo);
}

bool Process::pump(double timeoutSeconds) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  const int ready = poll(fds, 2, static_cast<int>(timeoutSeconds * 1000));
  if (ready <= 0) return ready == 0;
  bool open = false;
  char buffer[65536];
  for (int i = 0; i < 2; ++i) {
    int& fd = i == 0 ? out_ : err_;
    if (fd < 0) continue;
    if (fds[i].revents == 0) {
      open = true;
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      (i == 0 ? outBuffer_ : errBuffer_).append(buffer, static_cast<std::size_t>(n));
      open = true;
    } else {
      close(fd);
      fd = -1;
    }
  }
  return open;
}

std::optional<json> Process::nextLine(double timeoutSeconds) {
  const auto deadline = deadlineAfter(timeoutSeconds);
  for (;;) {
    const auto newline = outBuffer_.find('\n');
    if (newline != std::string::npos) {
      const std::string line = outBuffer_.substr(0, newline);
      outBuffer_.erase(0, newline + 1);
      taken_ += line + "\n";
      return json::parse(line, nullptr, false);
    }
    if (out_ < 0 || Clock::now() >= deadline) return std::nullopt;
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, millisecondsUntil(deadline)) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) {
      outBuffer_.append(buffer, static_cast<std::size_t>(n));
    } else {
      close(out_);
      out_ = -1;
    }
  }
}

Result Process::wait(double timeoutSeconds) {
  Result result;
  const auto deadline = deadlineAfter(timeoutSeconds);
  while ((out_ >= 0 || err_ >= 0) && Clock::now() < deadline) {
    pump(static_cast<double>(millisecondsUntil(deadline)) / 1000.0);
  }
  while (!reaped_) {
    const pid_t done = waitpid(pid_, &waitStatus_, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
    } else if (Clock::now() >= deadline) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &waitStatus_, 0);
      reaped_ = true;
    } else {
      usleep(1000);
    }
  }
  if (WIFSIGNALED(waitStatus_)) {
    result.killedBySignal = true;
    result.status = 128 + WTERMSIG(waitStatus_);
  } else {
    result.status = WEXITSTATUS(waitStatus_);
  }
  result.out = outBuffer_;
  result.err = errBuffer_;
  result.lines = parseLines(outBuffer_);
  return result;
}

Result run(const Options& options) {
  Process process(options);
  process.write(options.input);
  process.closeInput();
  return process.wait(options.timeoutSeconds);
}

}  // namespace qh::test
