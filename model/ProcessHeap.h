#pragma once
// The heap of a program process. A program that loads a family file calls SetUpProcessHeap()
// first thing in main(). Linked with the CMake target zelm_process_heap, the process allocates
// from mimalloc on 2 MiB pages where the system gives transparent huge pages on request: the
// first touch of fresh heap pages is most of the time of a first load on 4 KiB pages. Without
// huge pages (or without the target) it runs on ordinary pages and only takes longer.
//
// A process that ends does not need to free a large family tree record by record: the system
// takes the whole heap back at once. KeepUntilExit hands such an object to the end of the
// process; sanitizer builds free it all the same, so that a leak still shows.
#include <memory>

#if defined(ZELM_MIMALLOC)
#include <mimalloc.h>
#endif

inline void SetUpProcessHeap() {
#if defined(ZELM_MIMALLOC)
  mi_option_set(mi_option_large_os_pages, 1);
#endif
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool FreeEverythingAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool FreeEverythingAtExit = true;
#else
inline constexpr bool FreeEverythingAtExit = false;
#endif
#else
inline constexpr bool FreeEverythingAtExit = false;
#endif

// Frees the object now in sanitizer builds; else leaves it to the end of the process, which
// must follow.
template <class T>
void KeepUntilExit(std::unique_ptr<T>& object) {
  if constexpr (FreeEverythingAtExit)
    object.reset();
  else
    static_cast<void>(object.release());
}

// An object made on the heap that goes to KeepUntilExit with its holder: for the family tree
// of a tool's main() or command.
template <class T>
class TKeptUntilExit {
 public:
  TKeptUntilExit() : object_(std::make_unique<T>()) {}
  ~TKeptUntilExit() { KeepUntilExit(object_); }
  TKeptUntilExit(const TKeptUntilExit&) = delete;
  TKeptUntilExit& operator=(const TKeptUntilExit&) = delete;
  T& operator*() const { return *object_; }

 private:
  std::unique_ptr<T> object_;
};
