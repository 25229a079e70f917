#pragma once
// The heap of a program process. A program that loads a family file calls SetUpProcessHeap()
// first thing in main(). Linked with the CMake target zelm_process_heap, the process allocates
// from mimalloc on 2 MiB pages where the system gives transparent huge pages on request: the
// first touch of fresh heap pages is most of the time of a first load on 4 KiB pages. Without
// huge pages (or without the target) it runs on ordinary pages and only takes longer.
//
// A read of a large GEDCOM file (64 MiB or more) into an empty tree tells the heap first
// (PrepareHeapForRead): with mimalloc the process then hands the allocator a region of about
// five times the file's size (what a tree takes per byte of GEDCOM), at most a quarter of the
// machine's memory, and one helper thread faults its pages in ahead of the reader, so that the
// reader does not wait for fresh pages one by one. The region serves every later allocation as
// well; a later large read faults it in again.
//
// A process that ends does not need to free a large family tree record by record: the system
// takes the whole heap back at once. KeepUntilExit hands such an object to the end of the
// process; sanitizer builds free it all the same, so that a leak still shows.
#include <cstdint>
#include <memory>

#if defined(ZELM_MIMALLOC)
#include <mimalloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#endif

// What the heap does before a large read; none unless SetUpProcessHeap set it.
using THeapReadPreparation = void (*)(std::uintmax_t fileBytes);
inline THeapReadPreparation& HeapReadPreparation() {
  static THeapReadPreparation preparation = nullptr;
  return preparation;
}

inline constexpr std::uintmax_t LargeReadBytes = std::uintmax_t{64} << 20;

inline void PrepareHeapForRead(std::uintmax_t fileBytes) {
  if (fileBytes >= LargeReadBytes && HeapReadPreparation()) HeapReadPreparation()(fileBytes);
}

#if defined(ZELM_MIMALLOC)
inline void PrepareMimallocForRead(std::uintmax_t fileBytes) {
  // At most a quarter of the machine's memory; whole chunks, aligned as the allocator's arenas.
  constexpr std::uintmax_t chunk = std::uintmax_t{32} << 20;
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  const std::uintmax_t memory = pages > 0 && pageSize > 0 ? std::uintmax_t(pages) * std::uintmax_t(pageSize) : 0;
  const std::uintmax_t wanted = std::min(fileBytes * 5, memory / 4) / chunk * chunk;
  static char* region = nullptr;
  static std::uintmax_t regionBytes = 0;
  if (!region) {
    if (wanted == 0 || wanted > SIZE_MAX - chunk) return;
    void* mapped = mmap(nullptr, std::size_t(wanted + chunk), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(mapped) + chunk - 1) / chunk * chunk);
    madvise(start, std::size_t(wanted), MADV_HUGEPAGE);
    // Fresh anonymous memory is committed as far as the allocator knows, and zero.
    if (!mi_manage_os_memory(start, std::size_t(wanted), true, false, true, -1)) {
      munmap(mapped, std::size_t(wanted + chunk));
      return;
    }
    region = start;
    regionBytes = wanted;
  }
  // Faulting pages in does not write them: the allocator may use a chunk meanwhile. A later
  // read faults in again what the allocator gave back to the system after the tree before. A
  // system without MADV_POPULATE_WRITE (before Linux 5.14) faults on first use instead. Each
  // call faults one huge page: the reader's own faults and memory calls wait while a call runs,
  // and over a whole chunk of fresh memory they waited long enough to hold the read still for
  // seconds at its start.
  constexpr int populateWrite = 23;  // MADV_POPULATE_WRITE
  constexpr std::uintmax_t step = std::uintmax_t{2} << 20;
  const std::uintmax_t bytes = std::min(wanted, regionBytes);
  try {
    std::thread([start = region, bytes] {
      for (std::uintmax_t at = 0; at < bytes; at += step)
        if (madvise(start + at, std::size_t(step), populateWrite) != 0) return;
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the pages fault on first use.
  }
}
#endif

inline void SetUpProcessHeap() {
#if defined(ZELM_MIMALLOC)
  mi_option_set(mi_option_large_os_pages, 1);
  HeapReadPreparation() = &PrepareMimallocForRead;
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
