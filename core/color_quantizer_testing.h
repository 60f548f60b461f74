#pragma once

// Test hook: lets the next `count` quantizer nodes be allocated and makes every later
// allocation fail, so the out-of-memory road of the scan can be exercised. A negative
// count switches the hook off. Not thread-safe; meant for tests only.
void SetQuantizerNodeBudgetForTesting(long count);

// Test hook: false makes quantizers constructed afterwards walk every colour from the root,
// without the prefix table and the last-leaf shortcut, to compare against. Default true.
void SetQuantizerShortcutsForTesting(bool enabled);
