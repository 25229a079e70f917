// The scanner on SANE, in a library of its own that the program loads when a scan is first
// asked for, so that its start does not load SANE and the libraries of its backends.
#include "records/loadable/Loadable.h"

#include <QThread>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <utility>

namespace {

// Drives a scanner through SANE on a worker thread, so that its blocking calls do not hold up the
// caller. The public methods queue their work with OnWorker, where it runs one piece at a time in
// call order; results return through Back as signals on the scanner object's thread. Cancel is the
// exception: it sets an atomic mark that a running scan looks at. For a scan, RunScan starts each
// page, ReadPage collects its frames and AddFrame writes them into the image. The library is
// initialized on first need, and the open handle and the source name belong to the worker alone,
// so they need no lock.
QString StatusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

// The largest scan kept in memory.
constexpr qint64 MaxScanBytes = qint64(1) << 30;

class TSaneScanner final : public IScanner {
 public:
  TSaneScanner(QObject* parent, QString noDeviceText) : IScanner(parent), noDeviceText_(std::move(noDeviceText)) {
    // Has no parent, because an object with a parent cannot be moved to another thread. Calls
    // queued on it run on the worker.
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("scanner"));
    thread_.start();
  }

  ~TSaneScanner() override {
    // The wait below lasts until the work in progress returns, so a running scan is told to end
    // first.
    Cancel();
    OnWorker([this] { ExitLibrary(); });
    thread_.quit();
    thread_.wait();
    // Deleted only after the thread has ended, when no queued call can be running on it any more.
    delete context_;
  }

  void ListDevices() override {
    OnWorker([this] {
      QString error;
      QList<TScannerDevice> devices;
      if (InitLibrary(error)) {
        const SANE_Device** list = nullptr;
        // SANE_FALSE asks for network devices as well as local ones. The list belongs to SANE, so
        // its strings are copied before they leave the worker.
        SANE_Status status = sane_get_devices(&list, SANE_FALSE);
        if (status != SANE_STATUS_GOOD) {
          error = StatusText(status);
        } else {
          for (int i = 0; list && list[i]; ++i)
            devices.push_back({QString::fromLocal8Bit(list[i]->name), QString::fromLocal8Bit(list[i]->vendor),
                               QString::fromLocal8Bit(list[i]->model)});
        }
      }
      Back([this, devices, error] { Q_EMIT DevicesListed(devices, error); });
    });
  }

  void Open(const QString& deviceName) override {
    OnWorker([this, deviceName] {
      QString error;
      // The device open so far is closed even if opening the new one then fails; after a failure
      // no device is open.
      CloseDevice();
      bool opened = false;
      if (InitLibrary(error)) {
        SANE_Handle handle = nullptr;
        SANE_Status status = sane_open(deviceName.toLocal8Bit().constData(), &handle);
        if (status == SANE_STATUS_GOOD) {
          handle_ = handle;
          opened = true;
        } else {
          error = StatusText(status);
        }
      }
      TScannerOptions options = opened ? ReadOptions() : TScannerOptions();
      Back([this, opened, error, options] { Q_EMIT Opened(opened, error, options); });
    });
  }

  void SetOption(const QString& name, const QString& value) override {
    OnWorker([this, name, value] {
      QString error = handle_ ? WriteOption(name, value) : noDeviceText_;
      // All options are read again, after a failed write too: setting one option can change
      // others, and a backend may round the value it was given.
      TScannerOptions options = ReadOptions();
      Back([this, options, error] { Q_EMIT OptionsChanged(options, error); });
    });
  }

  void Scan() override {
    // Cleared here and not on the worker, so that a Cancel arriving while the scan still waits in
    // the queue is kept and ends it before the first page.
    cancel_ = false;
    OnWorker([this] { RunScan(); });
  }

  // The worker looks at the mark before each read and ends the scan with sane_cancel on its
  // own thread. Cancelling from this thread while the worker reads is what the standard
  // allows, but a backend that reads through a pipe can close that pipe under the blocked
  // read, which then never returns (the test backend did so now and then).
  void Cancel() override { cancel_ = true; }

  void Close() override {
    OnWorker([this] { CloseDevice(); });
  }

  void Exit() override {
    OnWorker([this] { ExitLibrary(); });
  }

 private:
  template <class Work>
  void OnWorker(Work work) {
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
  }
  template <class Notice>
  void Back(Notice notice) {
    // The notice runs later on another thread, so it must capture its data by value. Notices still
    // queued when the scanner object is destroyed are dropped by Qt.
    QMetaObject::invokeMethod(this, std::move(notice), Qt::QueuedConnection);
  }

  // Worker thread only from here on.
  bool InitLibrary(QString& error) {
    if (initialized_) return true;
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
      error = StatusText(status);
      return false;
    }
    initialized_ = true;
    return true;
  }
  void CloseDevice() {
    if (!handle_) return;
    sane_close(handle_);
    handle_ = nullptr;
  }
  void ExitLibrary() {
    // The handle must be closed while the library is still up, since sane_exit makes it invalid.
    CloseDevice();
    if (initialized_) sane_exit();
    initialized_ = false;
  }

  // Needs an open device. Answers the option's index, or -1 when none of that name is active;
  // `found` is set only on success.
  int FindOption(const char* name, const SANE_Option_Descriptor** found) {
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search runs from 1 to count -
    // 1.
    if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return -1;
    for (int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, i);
      if (option && option->name && std::strcmp(option->name, name) == 0 && SANE_OPTION_IS_ACTIVE(option->cap)) {
        *found = option;
        return i;
      }
    }
    return -1;
  }

  // Reads one option's current value and the values to choose from. A missing option, a failed
  // read or another type comes back with `offered` not set here.
  TScannerChoice ReadChoice(const char* name) {
    TScannerChoice choice;
    const SANE_Option_Descriptor* option = nullptr;
    int index = FindOption(name, &option);
    if (index < 0) return choice;
    if (option->type == SANE_TYPE_STRING) {
      // One byte more than the option's size, all zero, so the text ends even when the backend
      // fills the whole size.
      std::vector<char> value(static_cast<std::size_t>(std::max(option->size, 1)) + 1, '\0');
      if (sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return choice;
      choice.current = QString::fromLocal8Bit(value.data());
      if (option->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (int i = 0; option->constraint.string_list[i]; ++i)
          choice.values.push_back(QString::fromLocal8Bit(option->constraint.string_list[i]));
    } else if (option->type == SANE_TYPE_INT || option->type == SANE_TYPE_FIXED) {
      const bool fixed = option->type == SANE_TYPE_FIXED;
      // Fixed-point words carry 16 fraction bits; the + 0.5 below rounds the positive result to
      // the nearest whole number, so 299.99 becomes 300 and not 299.
      auto number = [fixed](SANE_Word word) { return fixed ? SANE_UNFIX(word) : double(word); };
      SANE_Word value = 0;
      if (option->size != sizeof(SANE_Word) ||
          sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
        return choice;
      // The set sorts and drops duplicates, and it starts with the current value so that the list
      // contains it. A range of 50 to 600 with 240 set gives 75, 100, 150, 200, 240, 300, 600.
      std::set<int> values = {static_cast<int>(number(value) + 0.5)};
      if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        // The first word of the list is its length; the values follow from index 1.
        for (int i = 1; i <= option->constraint.word_list[0]; ++i)
          values.insert(static_cast<int>(number(option->constraint.word_list[i]) + 0.5));
      } else if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
        double low = number(option->constraint.range->min), high = number(option->constraint.range->max);
        for (int common : {75, 100, 150, 200, 300, 600, 1200, 2400})
          if (common >= low && common <= high) values.insert(common);
      }
      choice.current = QString::number(*values.find(static_cast<int>(number(value) + 0.5)));
      for (int entry : values) choice.values.push_back(QString::number(entry));
    } else {
      return choice;
    }
    choice.offered = true;
    return choice;
  }

  TScannerOptions ReadOptions() {
    TScannerOptions options;
    if (!handle_) return options;
    options.source = ReadChoice(SANE_NAME_SCAN_SOURCE);
    options.mode = ReadChoice(SANE_NAME_SCAN_MODE);
    options.resolution = ReadChoice(SANE_NAME_SCAN_RESOLUTION);
    // Kept for RunScan, which tells from it whether to scan one page or a whole feeder. Open and
    // SetOption both come through here, so it follows the device's setting.
    source_ = options.source.current;
    return options;
  }

  // Needs an open device, which SetOption checks. Answers an empty string on success, else the
  // text to show.
  QString WriteOption(const QString& name, const QString& text) {
    const SANE_Option_Descriptor* option = nullptr;
    QByteArray optionName = name.toLocal8Bit();
    int index = FindOption(optionName.constData(), &option);
    if (index < 0) return QStringLiteral("The device has no option \"%1\".").arg(name);
    if (!SANE_OPTION_IS_SETTABLE(option->cap)) return QStringLiteral("The option \"%1\" cannot be set.").arg(name);
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Int info = 0;
    switch (option->type) {
      case SANE_TYPE_STRING: {
        QByteArray bytes = text.toLocal8Bit();
        std::vector<char> value(static_cast<std::size_t>(std::max(option->size, 1)), '\0');
        // Copies at most one byte less than the buffer, so the closing zero stays: an option of
        // size 8 takes 7 bytes and longer text is cut.
        std::memcpy(value.data(), bytes.constData(), std::min<std::size_t>(bytes.size(), value.size() - 1));
        status = sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, value.data(), &info);
        break;
      }
      case SANE_TYPE_BOOL: {
        // "1" and "true" in any case switch the option on; all other text switches it off.
        SANE_Bool value = text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                              ? SANE_TRUE
                              : SANE_FALSE;
        status = sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, &value, &info);
        break;
      }
      case SANE_TYPE_INT:
      case SANE_TYPE_FIXED: {
        bool ok = false;
        double number = text.toDouble(&ok);  // C locale, whatever the user's
        if (!ok || option->size != sizeof(SANE_Word)) return QStringLiteral("\"%1\" is no number.").arg(text);
        // A fixed-point option gets the number times 65536, so 300 is sent as 19660800; a
        // whole-number option loses its fraction, so 300.9 is sent as 300.
        SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(number) : static_cast<SANE_Word>(number);
        status = sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, &value, &info);
        break;
      }
      default:
        return QStringLiteral("The option \"%1\" cannot be set.").arg(name);
    }
    return status == SANE_STATUS_GOOD ? QString() : StatusText(status);
  }

  // Reads one page (all its frames); the status of the first failure, else SANE_STATUS_GOOD.
  SANE_Status ReadPage(QImage& page, bool firstStarted) {
    bool started = firstStarted;
    for (;;) {
      if (!started) {
        SANE_Status status = sane_start(handle_);
        if (status != SANE_STATUS_GOOD) return status;
      }
      started = false;
      SANE_Parameters parameters{};
      SANE_Status status = sane_get_parameters(handle_, &parameters);
      if (status != SANE_STATUS_GOOD) return status;
      QByteArray data;
      // A device that does not know the height in advance gives no positive line count. Then 0
      // stands for unknown: nothing is reserved and no progress is told.
      const qint64 expected = parameters.lines > 0 ? qint64(parameters.bytes_per_line) * parameters.lines : 0;
      if (expected > MaxScanBytes) return SANE_STATUS_NO_MEM;
      if (expected > 0) data.reserve(expected);
      std::vector<SANE_Byte> buffer(65536);
      int lastPercent = -1;
      for (;;) {
        // Returns without ending the scan on the device; RunScan calls sane_cancel after its loop.
        if (cancel_) return SANE_STATUS_CANCELLED;
        SANE_Int length = 0;
        status = sane_read(handle_, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
        if (status == SANE_STATUS_EOF) break;
        if (status != SANE_STATUS_GOOD) return status;
        data.append(reinterpret_cast<const char*>(buffer.data()), length);
        // Checked again while reading, because the size may be unknown or the device may send more
        // than it announced. The limit holds for each frame.
        if (data.size() > MaxScanBytes) return SANE_STATUS_NO_MEM;
        if (expected > 0) {
          // 65536 bytes of an expected 1000000 give 6. The cap keeps surplus data from going past
          // 100, and an unchanged figure is not sent again.
          int percent = static_cast<int>(std::min<qint64>(100, data.size() * 100 / expected));
          if (percent != lastPercent) {
            lastPercent = percent;
            Back([this, percent] { Q_EMIT Progress(percent); });
          }
        }
      }
      AddFrame(page, parameters, data);
      if (parameters.last_frame) return SANE_STATUS_GOOD;
    }
  }

  // Puts a frame's data into the page (grey, colour, or one colour of a three-pass scan).
  static void AddFrame(QImage& page, const SANE_Parameters& p, const QByteArray& data) {
    const int width = p.pixels_per_line;
    // Counts the lines that really arrived, not those announced; a last incomplete line is
    // dropped. 1000 bytes at 300 a line give 3 lines.
    const int lines = p.bytes_per_line > 0 ? static_cast<int>(data.size() / p.bytes_per_line) : 0;
    if (width <= 0 || lines <= 0) return;
    // The later passes of a three-pass scan find a page of their size and fill in their own
    // colour; making a new image there would lose the colours already written.
    if (page.isNull() || page.width() != width || page.height() < lines) {
      page = QImage(width, lines, QImage::Format_RGB888);
      page.fill(Qt::white);
    }
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    auto sample = [&](const uchar* line, int index) -> int {
      // The leftmost pixel is the highest bit: index 10 is bit 5 of byte 1.
      if (p.depth == 1) return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;  // 1 is black
      if (p.depth == 16) {
        std::uint16_t value;
        std::memcpy(&value, line + 2 * index, 2);  // host byte order
        // Keeps the upper 8 of 16 bits, so 0x1234 becomes 0x12.
        return value >> 8;
      }
      return line[index];
    };
    for (int y = 0; y < lines; ++y) {
      // Steps by the device's line length, which may include padding beyond the pixels. The 64-bit
      // product does not overflow on large scans.
      const uchar* line = reinterpret_cast<const uchar*>(data.constData()) + qint64(y) * p.bytes_per_line;
      uchar* out = page.scanLine(y);
      for (int x = 0; x < width; ++x) {
        switch (p.format) {
          case SANE_FRAME_GRAY: out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = static_cast<uchar>(sample(line, x)); break;
          case SANE_FRAME_RGB:
            // The three samples of a pixel lie side by side: green of pixel 2 is sample 7.
            for (int c = 0; c < channels; ++c) out[3 * x + c] = static_cast<uchar>(sample(line, 3 * x + c));
            break;
          case SANE_FRAME_RED: out[3 * x] = static_cast<uchar>(sample(line, x)); break;
          case SANE_FRAME_GREEN: out[3 * x + 1] = static_cast<uchar>(sample(line, x)); break;
          case SANE_FRAME_BLUE: out[3 * x + 2] = static_cast<uchar>(sample(line, x)); break;
        }
      }
    }
  }

  // Scans one page, or with a feeder page after page until it is empty, cancelled or failing.
  // Pages are handed on as they finish, so those before a failure have already been delivered; one
  // ScanEnded closes the scan in each case.
  void RunScan() {
    if (!handle_) {
      Back([this] { Q_EMIT ScanEnded(TScanEnd::Failed, noDeviceText_); });
      return;
    }
    const bool feeder = IsFeederSource(source_);
    TScanEnd end = TScanEnd::Done;
    QString message;
    for (int pages = 0;; ++pages) {
      if (cancel_) {
        end = TScanEnd::Cancelled;
        break;
      }
      SANE_Status status = sane_start(handle_);
      // For a feeder, running out of sheets is the normal end. From any other source the same
      // status falls through and is reported as a failure with its text.
      if (status == SANE_STATUS_NO_DOCS && feeder) {
        end = TScanEnd::FeederEmpty;
        break;
      }
      QImage page;
      if (status == SANE_STATUS_GOOD) status = ReadPage(page, true);
      // The mark is asked again because a cancel may come after the page's last read; that page is
      // then discarded.
      if (status == SANE_STATUS_CANCELLED || cancel_) {
        end = TScanEnd::Cancelled;
        break;
      }
      if (status != SANE_STATUS_GOOD) {
        end = TScanEnd::Failed;
        message = StatusText(status);
        break;
      }
      Back([this, page, feeder] { Q_EMIT PageScanned(page, !feeder); });
      if (!feeder) break;
    }
    sane_cancel(handle_);  // ends the batch in every case
    Back([this, end, message] { Q_EMIT ScanEnded(end, message); });
  }

  QThread thread_;
  QObject* context_ = nullptr;
  // Set on the caller's thread while the worker reads it, hence atomic. A queued call could not
  // serve, as it would wait until the scan was over.
  std::atomic<bool> cancel_{false};
  const QString noDeviceText_;
  // Worker thread only:
  bool initialized_ = false;
  SANE_Handle handle_ = nullptr;
  QString source_;
};

}  // namespace

IScanner* CreateSaneScannerBackend(QObject* parent, const QString& noDeviceText) {
  return new TSaneScanner(parent, noDeviceText);
}

// C linkage keeps the name unmangled for the lookup in the loaded library.
extern "C" IScanner* ZelmScannerCreate(QObject* parent, const QString& noDeviceText) {
  return CreateSaneScannerBackend(parent, noDeviceText);
}
