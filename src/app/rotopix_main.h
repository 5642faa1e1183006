#pragma once

// The whole program, from the display chooser to the exit dialogue, on whatever
// back-ends were attached with attachPlatform. Gives the exit status.
int runRotopix(int argc, char** argv);
