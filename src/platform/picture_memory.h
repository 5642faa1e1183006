#pragma once

// Lets the memory of freed pictures be taken again by the next ones instead of going back to
// the system. A cell is a few megabytes: by default each would get pages of its own, and an
// undo that replaces one cell would pay for faulting in fresh pages (more, the more cells the
// process holds) and for giving them back. Call once at start-up.
void keepFreedPicturesForReuse();
