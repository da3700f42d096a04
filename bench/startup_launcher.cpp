// Launcher of the start-up benchmark: starts one program and watches the X display for what the
// user sees of it. The program is not changed for the measurement and runs outside any shell
// pipeline.
//
// Time starts just before the program is started. The X server reports every change of the screen
// (the DAMAGE extension on the root window, which covers every window on it); the first complete
// frame is the last change before the screen has stayed still for the settle time. The program is
// then ended, and its peak memory (the largest resident set it had) read from the kernel.
//
//   bench_startup_launcher [--settle MS] [--timeout MS] [--verbose] PROGRAM [ARGS...]
//
// Prints one figure a line:
//   first_change_ms  process start to the first change of the screen
//   frame_ms         process start to the last change before the screen settled
//   max_rss_kb       peak resident memory of the program
//   cpu_ms           processor time the program used (user and system), which a busy machine
//                    disturbs less than the times above
// Exit status 0 when the screen settled, 1 when it never changed or never settled, 2 on misuse.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_startup_launcher [--settle MS] [--timeout MS] [--verbose] PROGRAM "
               "[ARGS...]\n");
  return 2;
}

struct Free {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

int main(int argc, char* argv[]) {
  double settleMs = 400;
  double timeoutMs = 10000;
  bool verbose = false;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    const std::string option = argv[first];
    if (option == "--verbose") {
      verbose = true;
    } else if ((option == "--settle" || option == "--timeout") && first + 1 < argc) {
      (option == "--settle" ? settleMs : timeoutMs) = std::atof(argv[++first]);
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  // A display busy with the clients of the run before may turn a connection away for a moment.
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  for (int attempt = 0; attempt < 20 && xcb_connection_has_error(x); ++attempt) {
    xcb_disconnect(x);
    usleep(50000);
    x = xcb_connect(nullptr, nullptr);
  }
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "bench_startup_launcher: cannot open the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "bench_startup_launcher: the display has no DAMAGE extension\n");
    return 2;
  }
  // The server reports damage only to clients that said which version they speak.
  std::unique_ptr<xcb_damage_query_version_reply_t, Free> version(xcb_damage_query_version_reply(
      x, xcb_damage_query_version(x, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  if (!version) return 2;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const xcb_damage_damage_t watch = xcb_generate_id(x);
  xcb_damage_create(x, watch, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  // A round trip: everything from before the start is in and thrown away.
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  while (xcb_generic_event_t* old = xcb_poll_for_event(x)) std::free(old);

  const double start = NowMs();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }

  const int damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
  double firstChange = -1;
  double lastChange = -1;
  bool settled = false;
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  for (;;) {
    const double now = NowMs();
    if (lastChange >= 0 && now - lastChange >= settleMs) {
      settled = true;
      break;
    }
    if (now - start >= timeoutMs) break;
    const double wait = lastChange >= 0 ? lastChange + settleMs - now : start + timeoutMs - now;
    poll(&fd, 1, static_cast<int>(wait) + 1);
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      const double at = NowMs();
      if ((event->response_type & 0x7f) == damageEvent) {
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        if (firstChange < 0) firstChange = at;
        lastChange = at;
        if (verbose)
          std::fprintf(stderr, "%8.2f ms  %dx%d+%d+%d\n", at - start, notify->area.width,
                       notify->area.height, notify->area.x, notify->area.y);
      }
      std::free(event);
    }
    if (xcb_connection_has_error(x)) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "bench_startup_launcher: %s ended before its window settled\n",
                   argv[first]);
      return 1;
    }
  }

  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  xcb_disconnect(x);
  if (!settled) {
    std::fprintf(stderr, "bench_startup_launcher: %s\n",
                 firstChange < 0 ? "the screen never changed" : "the screen never settled");
    return 1;
  }
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  std::printf("first_change_ms %.2f\nframe_ms %.2f\nmax_rss_kb %ld\ncpu_ms %.2f\n",
              firstChange - start, lastChange - start, usage.ru_maxrss,
              ms(usage.ru_utime) + ms(usage.ru_stime));
  return 0;
}
