#pragma once

// QV_TEST_SANITIZED is defined in builds with AddressSanitizer or ThreadSanitizer: their
// allocators reserve the address space a capped test would need, and they slow the largest
// fixtures down beyond a test's time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_TEST_SANITIZED 1
#endif
#endif
