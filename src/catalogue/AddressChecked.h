#pragma once

// HOARDEX_ADDRESS_CHECKED is set in a build that runs under the address
// checker. Memory the program keeps for reuse then goes back to the
// allocator instead, so that the checker sees every piece on its own.
#if defined(__SANITIZE_ADDRESS__)
#define HOARDEX_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOARDEX_ADDRESS_CHECKED 1
#endif
#endif
