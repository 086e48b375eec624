#pragma once
// PORT_SANITIZED is defined in a build under the address sanitizer (either
// compiler's spelling), whose leak check and signal handling some code has
// to leave alone.
#if defined(__SANITIZE_ADDRESS__)
#define PORT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORT_SANITIZED 1
#endif
#endif
