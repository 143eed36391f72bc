// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/tests/run_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gb::app::testing_support {

namespace {

// Runs a program as a child process and gathers its standard output, standard error and exit
// status. Standard input and standard error are temporary files, so only standard output has to be
// read while the child runs, and neither side can block the other on a second full pipe. Both ways
// of running go through start_child, then read the pipe until it ends, then call end_child, which
// waits for the process. They differ in the reading: a plain loop in run, a timed one that can
// send signals in run_program_signalled.
[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& args,
                             int in_fd, int out_fd, int err_fd) {
  ::dup2(in_fd, STDIN_FILENO);
  ::dup2(out_fd, STDOUT_FILENO);
  ::dup2(err_fd, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// The file loses its name at once and lives on only through its descriptor, so nothing is left in
// /tmp. The offset goes back to 0 because the child shares it: without that, its first read would
// start after the text and find the end.
int temp_fd(const std::string& text) {
  char name[] = "/tmp/gb_child_XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(name);
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("temporary file not written");
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// The child's writes moved the offset that both processes share, so reading has to start over from
// 0.
std::string read_fd(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

// A child with its standard input from a file, its standard output on a pipe
// and its standard error in a file.
struct Child {
  pid_t pid;
  int in_fd;
  int err_fd;
  int out;
};

// The parent has to close its copy of the pipe's write end, or its reads would never see the end
// of the output. The descriptors in the returned Child stay open until end_child closes them.
Child start_child(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& environment = {}) {
  const int in_fd = temp_fd(input);
  const int err_fd = temp_fd("");
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out_pipe[0]);
    // Set after the fork, so the variables reach the child and leave the parent's environment as
    // it was.
    for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    exec_child(program, args, in_fd, out_pipe[1], err_fd);
  }
  ::close(out_pipe[1]);
  return {pid, in_fd, err_fd, out_pipe[0]};
}

// Once its output has ended: its exit status and standard error.
ChildResult end_child(const Child& child) {
  ::close(child.out);
  int wait_status = 0;
  ::waitpid(child.pid, &wait_status, 0);
  ChildResult result;
  // A program that could not be executed gives 127 here, from exec_child; a child killed by a
  // signal gives -1.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.err = read_fd(child.err_fd);
  ::close(child.in_fd);
  ::close(child.err_fd);
  return result;
}

ChildResult run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                const std::function<void(std::string_view)>& on_output) {
  const Child child = start_child(program, args, input);
  // Each read overwrites this buffer, so on_output must copy whatever it wants to keep beyond the
  // call.
  static char chunk[1 << 16];
  for (ssize_t n; (n = ::read(child.out, chunk, sizeof chunk)) != 0;) {
    if (n > 0) on_output(std::string_view(chunk, static_cast<std::size_t>(n)));
    else if (errno != EINTR) break;
  }
  return end_child(child);
}

ChildResult run_collecting(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input) {
  std::string out;
  ChildResult result = run(program, args, input, [&out](std::string_view chunk) { out += chunk; });
  result.out = std::move(out);
  return result;
}

}  // namespace

ChildResult run_program(const std::vector<std::string>& args, const std::string& input) {
  return run_collecting(GB_PROGRAM, args, input);
}

ChildResult run_command(const std::string& program, const std::vector<std::string>& args) {
  return run_collecting(program, args, "");
}

SignalledResult run_program_signalled(const std::vector<std::string>& args,
                                      const std::function<bool(const std::string&)>& ready,
                                      int signal, const std::vector<std::string>& environment,
                                      double give_up) {
  using clock = std::chrono::steady_clock;
  const Child child = start_child(GB_PROGRAM, args, "", environment);
  SignalledResult result;
  const auto started = clock::now();
  auto signalled = started;
  const auto seconds_since = [](clock::time_point t) {
    return std::chrono::duration<double>(clock::now() - t).count();
  };
  bool killed = false;
  for (;;) {
    pollfd out{child.out, POLLIN, 0};
    // Waits at most 100 ms, so the checks below also run while the child is silent.
    if (::poll(&out, 1, 100) > 0) {
      char chunk[4096];
      const ssize_t n = ::read(child.out, chunk, sizeof chunk);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
      if (n > 0) result.child.out.append(chunk, static_cast<std::size_t>(n));
    }
    if (!result.ready && ready(result.child.out)) {
      result.ready = true;
      signalled = clock::now();
      ::kill(child.pid, signal);
    }
    // The allowance starts afresh at the signal: with 60 s, a child ready after 50 s is killed
    // only once 110 s have passed.
    const double waited = seconds_since(result.ready ? signalled : started);
    if (!killed && waited > give_up) {
      ::kill(child.pid, SIGKILL);
      // The loop goes on after the kill, until the read finds the end of the output.
      killed = true;
    }
  }
  result.seconds_to_end = result.ready ? seconds_since(signalled) : 0;
  // end_child returns a result with an empty `out`, so the collected text is set aside across the
  // assignment.
  std::string out = std::move(result.child.out);
  result.child = end_child(child);
  result.child.out = std::move(out);
  return result;
}

// Counts newlines, so an unfinished last line does not count: "a\nb" has one line.
bool has_lines(const std::string& text, std::size_t n) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= n;
}

ChildResult run_program_streaming(const std::vector<std::string>& args,
                                  const std::function<void(std::string_view)>& on_output) {
  return run(GB_PROGRAM, args, "", on_output);
}

}  // namespace gb::app::testing_support
