// What the system bus says about the machine and the session: running on
// battery (UPower) and the session locked (logind). Without a system bus, or
// without either service, nothing is ever reported and nothing is said.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusPendingCallWatcher;

namespace mirevale::app {

class SessionWatch : public QObject {
  Q_OBJECT
 public:
  explicit SessionWatch(QObject* parent = nullptr);

  // Asks both services once and listens for their changes; every answer comes
  // later, through Changed.
  void Open();

  bool OnBattery() const { return onBattery_; }
  bool Locked() const { return locked_; }

 signals:
  void Changed();

 private slots:
  void PowerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
  void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                const QStringList& invalidated);

 private:
  void AskPower();
  void FindSession();
  void AskLocked();
  void Set(bool& value, bool now);

  QString sessionPath_;
  bool onBattery_ = false;
  bool locked_ = false;
};

}  // namespace mirevale::app
