/* Key to screen, as a user sees it: types a key (or presses the left button) with XTest and
 * copies a rectangle of the screen over and over until it differs from what it showed
 * before; the time from the input to that copy is one sample. The copies go through shared
 * memory (XShmGetImage), so a poll of a large rectangle costs about a millisecond.
 *
 * Usage: key_probe X Y W H repeats settle-ms action...
 * Each action is a key as xdotool names it ("period", "ctrl+z") or "press:PX,PY" (the pointer
 * moves to PX + 3 i, PY for sample i and the left button goes down there at once, and up
 * after the sample). The actions are
 * used in turn, one a sample; after each sample the probe waits settle-ms for the program to
 * come to rest. A key counts as shown once the rectangle is what it was when the program had
 * come to rest after the same key before (a picture drawn in several presents counts when
 * whole), so the first round of keys only learns those pictures; a press counts at the first
 * change. Prints, per action, "ACTION median M ms p90 P ms max X ms n N"; samples that never
 * showed within a second count as missed.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

static void sleep_ms(double ms) {
  struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (double)(time_t)(ms / 1e3) * 1e3) * 1e6)};
  nanosleep(&t, NULL);
}

static int compare_doubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

struct action {
  const char* name;
  KeyCode key, modifier;
  int press, px, py;
  char* settled;  // the rectangle after the last sample, once it came to rest
  double* samples;
  int count, missed;
};

static int parse_action(Display* display, const char* text, struct action* a) {
  memset(a, 0, sizeof *a);
  a->name = text;
  if (strncmp(text, "press:", 6) == 0) {
    a->press = 1;
    return sscanf(text + 6, "%d,%d", &a->px, &a->py) == 2;
  }
  const char* key = text;
  if (strncmp(text, "ctrl+", 5) == 0) {
    a->modifier = XKeysymToKeycode(display, XK_Control_L);
    key = text + 5;
  }
  const KeySym sym = XStringToKeysym(key);
  if (sym == NoSymbol) return 0;
  a->key = XKeysymToKeycode(display, sym);
  return a->key != 0;
}

int main(int argc, char** argv) {
  if (argc < 8) {
    fprintf(stderr, "usage: %s X Y W H repeats settle-ms action...\n", argv[0]);
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
  const int repeats = atoi(argv[5]);
  const double settle = atof(argv[6]);
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || repeats <= 0 || repeats > 100000 || settle < 0) {
    fprintf(stderr, "key_probe: a rectangle of 1 to 8192 pixels a side, 1 to 100000 repeats\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "key_probe: cannot open the display\n");
    return 1;
  }
  int ev, er, major, minor;
  if (!XTestQueryExtension(display, &ev, &er, &major, &minor) || !XShmQueryExtension(display)) {
    fprintf(stderr, "key_probe: the display lacks XTest or MIT-SHM\n");
    return 1;
  }
  const int actions = argc - 7;
  struct action* list = calloc((size_t)actions, sizeof *list);
  for (int i = 0; i < actions; ++i) {
    if (!parse_action(display, argv[7 + i], &list[i])) {
      fprintf(stderr, "key_probe: unknown action %s\n", argv[7 + i]);
      return 2;
    }
    list[i].samples = calloc((size_t)repeats + 1, sizeof(double));
  }

  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XShmSegmentInfo shm[3];
  XImage* images[3];
  for (int i = 0; i < 3; ++i) {
    images[i] = XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                                ZPixmap, NULL, &shm[i], (unsigned)w, (unsigned)h);
    shm[i].shmid = shmget(IPC_PRIVATE, (size_t)images[i]->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
    shm[i].shmaddr = images[i]->data = shmat(shm[i].shmid, NULL, 0);
    shm[i].readOnly = False;
    XShmAttach(display, &shm[i]);
    shmctl(shm[i].shmid, IPC_RMID, NULL);
  }
  XSync(display, False);
  const size_t bytes = (size_t)images[0]->bytes_per_line * (size_t)h;

  for (int r = 0; r <= repeats; ++r) {
    for (int i = 0; i < actions; ++i) {
      struct action* a = &list[i];
      XShmGetImage(display, root, images[0], x, y, AllPlanes);
      if (a->press) {
        // A dab: the pen lands on a new point and presses there at once (at rest, the
        // pencil's cursor already shows the pixel it would draw).
        XTestFakeMotionEvent(display, screen, a->px + 3 * (r % 50), a->py + (r / 50) % 40, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
      } else {
        if (a->modifier) XTestFakeKeyEvent(display, a->modifier, True, CurrentTime);
        XTestFakeKeyEvent(display, a->key, True, CurrentTime);
        XTestFakeKeyEvent(display, a->key, False, CurrentTime);
        if (a->modifier) XTestFakeKeyEvent(display, a->modifier, False, CurrentTime);
      }
      XFlush(display);
      const double t0 = now_ms();
      const char* target = a->press ? NULL : a->settled;
      double shown = -1;
      while (now_ms() - t0 < 1000) {
        XShmGetImage(display, root, images[1], x, y, AllPlanes);
        const int done = target ? memcmp(target, images[1]->data, bytes) == 0
                                : memcmp(images[0]->data, images[1]->data, bytes) != 0;
        if (done) {
          shown = now_ms() - t0;
          break;
        }
      }
      if (a->press) {
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
      }
      const int learning = !a->press && !a->settled;
      sleep_ms(settle);
      if (!a->press) {
        XShmGetImage(display, root, images[2], x, y, AllPlanes);
        if (!a->settled) a->settled = malloc(bytes);
        memcpy(a->settled, images[2]->data, bytes);
      }
      if (learning) continue;
      if (shown < 0) ++a->missed;
      else a->samples[a->count++] = shown;
    }
  }
  for (int i = 0; i < actions; ++i) {
    struct action* a = &list[i];
    if (a->count == 0) {
      printf("%s never showed (%d missed)\n", a->name, a->missed);
      continue;
    }
    qsort(a->samples, (size_t)a->count, sizeof(double), compare_doubles);
    const int p90 = (int)((double)a->count * 0.9 + 0.999) - 1;
    printf("%s median %.2f ms p90 %.2f ms max %.2f ms n %d%s\n", a->name, a->samples[(a->count - 1) / 2],
           a->samples[p90 < 0 ? 0 : p90], a->samples[a->count - 1], a->count, a->missed ? " (some missed)" : "");
    if (a->missed) printf("%s missed %d\n", a->name, a->missed);
  }
  for (int i = 0; i < 3; ++i) {
    XShmDetach(display, &shm[i]);
    shmdt(shm[i].shmaddr);
  }
  XCloseDisplay(display);
  return 0;
}
