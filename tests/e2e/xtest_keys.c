/* Sends key events through XTest at planned moments, all from this one process, and says when
 * each was sent. The plan on stdin: one event a line, "MS KEYSYM +" or "MS KEYSYM -", MS counted
 * from the moment the plan has been read. Each event is printed as it went, "KEYSYM +|- AT" with
 * AT the monotonic clock in milliseconds (the clock the game's own clock reads) halfway through
 * the request's round trip to the server.
 * Usage: xtest-keys < PLAN */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#define MAX_EVENTS 512

struct Event {
  double at;
  char keysym[64];
  char sign;
};

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

static void SleepUntilMs(double ms) {
  struct timespec at;
  at.tv_sec = (time_t)(ms / 1000);
  at.tv_nsec = (long)((ms - at.tv_sec * 1000.0) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) == EINTR) {
  }
}

int main(void) {
  static struct Event events[MAX_EVENTS];
  int count = 0;
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    struct Event* e = &events[count];
    if (line[0] == '#' || line[0] == '\n') continue;
    if (count == MAX_EVENTS || sscanf(line, "%lf %63s %c", &e->at, e->keysym, &e->sign) != 3 ||
        (e->sign != '+' && e->sign != '-')) {
      fprintf(stderr, "xtest-keys: cannot use the plan line: %s", line);
      return 2;
    }
    ++count;
  }
  Display* display = XOpenDisplay(NULL);
  int eventBase, errorBase, major, minor;
  if (display == NULL || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    fprintf(stderr, "xtest-keys: no display with the XTest extension\n");
    return 1;
  }
  const double start = NowMs();
  for (int i = 0; i < count; ++i) {
    const KeySym keysym = XStringToKeysym(events[i].keysym);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (code == 0) {
      fprintf(stderr, "xtest-keys: no key for %s\n", events[i].keysym);
      return 1;
    }
    SleepUntilMs(start + events[i].at);
    const double before = NowMs();
    XTestFakeKeyEvent(display, code, events[i].sign == '+', CurrentTime);
    XSync(display, False);
    const double after = NowMs();
    printf("%s %c %.3f\n", events[i].keysym, events[i].sign, (before + after) / 2);
    fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
