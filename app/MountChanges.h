#pragma once
// The notice that the mounted volumes changed: the kernel marks the process's mount table
// with an exceptional condition on every mount and unmount, which a socket notifier of the
// exception type sees without polling the file.
#include <QObject>
#include <QString>

class QSocketNotifier;

class TMountChangeNotice : public QObject {
  Q_OBJECT

 public:
  // Watches `mountTable` (the process's mount table unless a test names another file).
  explicit TMountChangeNotice(QObject* parent = nullptr,
                              const QString& mountTable = QStringLiteral("/proc/self/mountinfo"));
  ~TMountChangeNotice() override;

  // False when the mount table could not be opened: no notices then come.
  bool IsWatching() const { return notifier_ != nullptr; }

 Q_SIGNALS:
  // A volume was mounted or unmounted (or the mount table changed otherwise).
  void MountsChanged();

 private:
  void TableMarked();

  int descriptor_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};
