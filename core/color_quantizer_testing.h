#pragma once

// Test hooks of the colour quantizer. Each thread has its own copy of both settings: a hook set
// on one thread changes only quantizers that are constructed and run on that thread, so a test
// can use them while another thread quantizes, and a worker never sees a test's settings.

// Lets the next `count` quantizer nodes allocated on the calling thread succeed and makes every
// later allocation there fail, so the out-of-memory road of the scan can be exercised. A
// negative count switches the hook off (the default).
void SetQuantizerNodeBudgetForTesting(long count);

// False makes quantizers constructed afterwards on the calling thread walk every colour from the
// root, without the prefix table and the last-leaf shortcut, to compare against. Default true.
void SetQuantizerShortcutsForTesting(bool enabled);

// Sets each band's share of the parallel scan's first-appearance lists to `entries` for scans
// started on the calling thread, so that the early give-up and the serial fallback can be
// exercised on small pictures. A negative count restores the share by picture size (the default).
void SetQuantizerListCapForTesting(long entries);
