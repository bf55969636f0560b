#pragma once

// Which sanitizer this program is built with: GCC defines __SANITIZE_*__, clang answers
// __has_feature. Each macro is 1 or 0.
#if defined(__SANITIZE_ADDRESS__)
 #define VORKA6_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VORKA6_ADDRESS_SANITIZER 1
 #endif
#endif
#if ! defined(VORKA6_ADDRESS_SANITIZER)
 #define VORKA6_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
 #define VORKA6_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define VORKA6_THREAD_SANITIZER 1
 #endif
#endif
#if ! defined(VORKA6_THREAD_SANITIZER)
 #define VORKA6_THREAD_SANITIZER 0
#endif
