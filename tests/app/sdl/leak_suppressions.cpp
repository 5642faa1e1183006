// SDL's X11 start-up leaves a buffer of the system's message bus library behind for good;
// the leak checker should look at ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
