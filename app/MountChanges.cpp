#include "app/MountChanges.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

TMountChangeNotice::TMountChangeNotice(QObject* parent, const QString& mountTable) : QObject(parent) {
  descriptor_ = ::open(mountTable.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) return;
  notifier_ = new QSocketNotifier(static_cast<qintptr>(descriptor_), QSocketNotifier::Exception, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TMountChangeNotice::TableMarked);
}

TMountChangeNotice::~TMountChangeNotice() {
  delete notifier_;
  if (descriptor_ >= 0) ::close(descriptor_);
}

// The event loop's poll of the table took the mark away (the kernel counts the change as
// seen by this open file), so the notifier stays quiet until the next mount or unmount.
void TMountChangeNotice::TableMarked() { Q_EMIT MountsChanged(); }
