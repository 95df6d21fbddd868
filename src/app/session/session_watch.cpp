/*
 * Watches UPower's OnBattery and logind's LockedHint for this process's session over the system
 * bus, and keeps each as a flag. Open subscribes to UPower's property changes, asks OnBattery
 * once, then looks up the session by process id. Only when that answer comes does it subscribe to
 * the session's changes and ask LockedHint. Every call is asynchronous. Set emits Changed only
 * when a flag really flips, so listeners read the getters after each Changed.
 */
#include "app/session/session_watch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace mirevale::app {

namespace {

constexpr char kUPower[] = "org.freedesktop.UPower";
constexpr char kUPowerPath[] = "/org/freedesktop/UPower";
constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kSessionInterface[] = "org.freedesktop.login1.Session";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// Calls without waiting: a bus that is slow to answer never holds up a frame.
// `answer` gets the reply's first argument; errors are dropped.
template <typename F>
void Ask(QObject* owner, const QDBusMessage& call, F answer) {
  // The watcher is parented to owner, and owner is also the connection's context, so no answer
  // reaches a destroyed watch; deleteLater frees the watcher after the handler.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, answer] {
    watcher->deleteLater();
    QDBusMessage reply = watcher->reply();
    // Error replies and empty replies are dropped, so the flag keeps its old value.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) answer(reply.arguments().first());
  });
}

QDBusMessage GetProperty(const char* service, const QString& path, const char* interface, const char* name) {
  QDBusMessage m = QDBusMessage::createMethodCall(service, path, kProperties, "Get");
  m << QString(interface) << QString(name);
  return m;
}

bool BoolOf(const QVariant& v) {
  // A value may come wrapped in a QDBusVariant or plain; both are read as bool.
  return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant().toBool() : v.toBool();
}

}  // namespace

SessionWatch::SessionWatch(QObject* parent) : QObject(parent) {}

void SessionWatch::Open() {
  QDBusConnection bus = QDBusConnection::systemBus();
  // With no system bus nothing is subscribed or asked, so both flags stay false and Changed never
  // fires.
  if (!bus.isConnected()) return;
  bus.connect(kUPower, kUPowerPath, kProperties, "PropertiesChanged", this,
              SLOT(PowerPropertiesChanged(QString, QVariantMap, QStringList)));
  AskPower();
  FindSession();
}

void SessionWatch::Set(bool& value, bool now) {
  // Equal values are ignored, so repeated answers or duplicate signals emit nothing.
  if (value == now) return;
  value = now;
  emit Changed();
}

void SessionWatch::AskPower() {
  Ask(this, GetProperty(kUPower, kUPowerPath, kUPower, "OnBattery"), [this](const QVariant& v) { Set(onBattery_, BoolOf(v)); });
}

void SessionWatch::PowerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
  if (interface != kUPower) return;
  // A value in the changed map is taken as sent; one only named as invalidated is asked for again.
  if (changed.contains("OnBattery")) Set(onBattery_, BoolOf(changed.value("OnBattery")));
  else if (invalidated.contains("OnBattery")) AskPower();
}

// The session of this process; its changes are signalled under its real path.
void SessionWatch::FindSession() {
  QDBusMessage m = QDBusMessage::createMethodCall(kLogin, kLoginPath, "org.freedesktop.login1.Manager", "GetSessionByPID");
  m << uint(QCoreApplication::applicationPid());
  Ask(this, m, [this](const QVariant& v) {
    sessionPath_ = v.value<QDBusObjectPath>().path();
    // With an empty path the lock is never watched and locked_ stays false.
    if (sessionPath_.isEmpty()) return;
    QDBusConnection::systemBus().connect(kLogin, sessionPath_, kProperties, "PropertiesChanged", this,
                                         SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // AskLocked needs sessionPath_, so it runs only here, once the path is known.
    AskLocked();
  });
}

void SessionWatch::AskLocked() {
  Ask(this, GetProperty(kLogin, sessionPath_, kSessionInterface, "LockedHint"),
      [this](const QVariant& v) { Set(locked_, BoolOf(v)); });
}

void SessionWatch::SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated) {
  if (interface != kSessionInterface) return;
  if (changed.contains("LockedHint")) Set(locked_, BoolOf(changed.value("LockedHint")));
  else if (invalidated.contains("LockedHint")) AskLocked();
}

}  // namespace mirevale::app
