// The PDF writer's helper thread, which packs large images while the pages go on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One object of the document: its number and its whole text, "N 0 obj" to "endobj".
struct TPDFPackedObject {
  std::uint32_t number = 0;
  std::string text;
};

// Jobs run one after the other on one thread, in the order they were posted; each makes the
// objects whose numbers the writer gave out when it posted it. The writer takes the finished
// objects and appends them to the file, where their place does not matter (the cross-reference
// table finds them by number).
class TPDFImagePacker {
 public:
  using Job = std::function<std::vector<TPDFPackedObject>()>;

  TPDFImagePacker() : thread_([this] { Serve(); }) {}
  ~TPDFImagePacker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  TPDFImagePacker(const TPDFImagePacker&) = delete;
  TPDFImagePacker& operator=(const TPDFImagePacker&) = delete;

  void Post(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      ++open_;
    }
    wake_.notify_all();
  }

  // The objects finished so far; with `wait` those of every job posted. The first error of a
  // job is thrown here.
  std::vector<TPDFPackedObject> Take(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) finished_.wait(lock, [this] { return open_ == 0; });
    if (failure_) {
      std::exception_ptr failure = failure_;
      failure_ = nullptr;
      std::rethrow_exception(failure);
    }
    std::vector<TPDFPackedObject> done = std::move(done_);
    done_.clear();
    return done;
  }

  // Memory for the samples of an image, used again after its job.
  std::string Buffer() {
    std::lock_guard lock(mutex_);
    if (buffers_.empty()) return {};
    std::string buffer = std::move(buffers_.back());
    buffers_.pop_back();
    return buffer;
  }
  void GiveBack(std::string buffer) {
    buffer.clear();
    std::lock_guard lock(mutex_);
    if (buffers_.size() < 4) buffers_.push_back(std::move(buffer));
  }

 private:
  void Serve() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      std::vector<TPDFPackedObject> objects;
      std::exception_ptr error;
      try {
        objects = job();
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        if (error && !failure_) failure_ = error;
        for (TPDFPackedObject& object : objects) done_.push_back(std::move(object));
        --open_;
      }
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Job> jobs_;
  std::vector<TPDFPackedObject> done_;
  std::vector<std::string> buffers_;
  std::exception_ptr failure_;
  std::size_t open_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};
