/* Draws one long stroke with the real pointer, as a steady hand would: the left button goes
 * down at the start of a path, the pointer moves along it at a fixed rate (one XTest motion
 * per tick, on absolute deadlines so that a late tick does not slow the ones after it), and
 * the button comes up at the end. Separate xdotool processes cannot keep such a rate.
 *
 * The path circles round (cx, cy) at a constant speed of `step` pixels per move, so that every
 * move reaches a new pixel (a move to the same pixel would give the program no event at
 * all); its radius breathes between 0.6 and 1 times `radius`, so the loops do not retrace.
 *
 * Usage: stroke_pointer cx cy radius step seconds moves-per-second
 * Prints on standard output, in seconds of CLOCK_MONOTONIC (the clock of the program's
 * own pass log): "down T", "up T", then "moves N rate R/s late-max L ms".
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds(const struct timespec* t) { return (double)t->tv_sec + (double)t->tv_nsec * 1e-9; }

static void add_nanos(struct timespec* t, long long nanos) {
  long long total = (long long)t->tv_nsec + nanos;
  t->tv_sec += (time_t)(total / 1000000000LL);
  t->tv_nsec = (long)(total % 1000000000LL);
}

static void sleep_until(const struct timespec* t) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, t, NULL) != 0) {
  }
}

static void now(struct timespec* t) { clock_gettime(CLOCK_MONOTONIC, t); }

struct path {
  int cx, cy;
  double radius, step, angle, breath;
};

static double path_radius(const struct path* p) { return p->radius * (0.8 + 0.2 * sin(p->breath)); }

static void point_at(const struct path* p, int* x, int* y) {
  const double r = path_radius(p);
  *x = p->cx + (int)lround(r * cos(p->angle));
  *y = p->cy + (int)lround(r * sin(p->angle));
}

static void advance(struct path* p) {
  p->angle += p->step / path_radius(p);
  p->breath += 0.05 * p->step / p->radius;
}

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: %s cx cy radius step seconds moves-per-second\n", argv[0]);
    return 2;
  }
  struct path path = {atoi(argv[1]), atoi(argv[2]), atof(argv[3]), atof(argv[4]), 0, 0};
  const double duration = atof(argv[5]), rate = atof(argv[6]);
  if (duration <= 0 || duration > 600 || rate <= 0 || rate > 2000 || path.radius < 10 || path.step < 1.5 ||
      path.step > path.radius) {
    fprintf(stderr,
            "stroke_pointer: duration in (0, 600] s, rate in (0, 2000] moves/s, radius >= 10, step in [1.5, radius]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "stroke_pointer: cannot open the display\n");
    return 1;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "stroke_pointer: the display has no XTest extension\n");
    return 1;
  }

  int x, y;
  point_at(&path, &x, &y);
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  struct timespec t;
  now(&t);
  add_nanos(&t, 200000000LL); /* the program sees the pointer arrive before the press */
  sleep_until(&t);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  now(&t);
  printf("down %.6f\n", seconds(&t));

  const long long tick = (long long)llround(1e9 / rate);
  const long moves = (long)llround(duration * rate);
  struct timespec deadline = t, start = t, done;
  double late_max = 0;
  for (long i = 1; i <= moves; ++i) {
    add_nanos(&deadline, tick);
    sleep_until(&deadline);
    struct timespec woke;
    now(&woke);
    const double late = seconds(&woke) - seconds(&deadline);
    if (late > late_max) late_max = late;
    advance(&path);
    point_at(&path, &x, &y);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
  }
  XSync(display, False);
  now(&done);
  add_nanos(&done, 50000000LL);
  sleep_until(&done);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  now(&done);
  printf("up %.6f\n", seconds(&done));
  printf("moves %ld rate %.1f/s late-max %.1f ms\n", moves, (double)moves / (seconds(&done) - seconds(&start) - 0.05),
         late_max * 1e3);
  XCloseDisplay(display);
  return 0;
}
