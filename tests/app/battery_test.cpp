// The `mirevale` program on battery and in a locked session: stand-ins for
// UPower and logind on a private bus given to the player as its system bus,
// switched between mains and battery, locked and unlocked.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

#include "window_support.h"
#include "app_test_support.h"
#include "x_session.h"

namespace mirevale::app {
namespace {

using test::WaitFor;

// The player binary that every test runs and sends control commands to; its path comes from the
// MIREVALE_BINARY macro at build time.
const QString kProgram = QStringLiteral(MIREVALE_BINARY);

// The one property of UPower the player reads, with its change signal.
class FakeUPower : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
  Q_PROPERTY(bool OnBattery READ onBattery)
 public:
  // Keeps the connection so change signals go out on the same private bus the object is exported
  // on.
  explicit FakeUPower(QDBusConnection bus) : bus_(bus) {}
  bool onBattery() const { return onBattery_; }
  // Stores the value first, so a property read prompted by the signal sees it, then sends the
  // standard PropertiesChanged signal. The player learns of the switch from this signal without
  // polling.
  void SetOnBattery(bool on) {
    onBattery_ = on;
    QDBusMessage changed =
        QDBusMessage::createSignal("/org/freedesktop/UPower", "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The signal body is the interface name, a map of the changed properties, and an empty list of
    // invalidated ones.
    changed << QString("org.freedesktop.UPower") << QVariantMap{{"OnBattery", on}} << QStringList();
    bus_.send(changed);
  }

 private:
  QDBusConnection bus_;
  // Starts on mains, so a player launched before any SetOnBattery call reads OnBattery as false.
  bool onBattery_ = false;
};

// logind as far as the player asks it: the session of a process, and whether
// that session is locked.
constexpr char kSessionPath[] = "/org/freedesktop/login1/session/_31";

// Answers every GetSessionByPID with the same session path, whatever the process id, so the player
// always reaches the object FakeSession is exported at.
class FakeLoginManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public slots:
  QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
};

class FakeSession : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
  Q_PROPERTY(bool LockedHint READ lockedHint)
 public:
  explicit FakeSession(QDBusConnection bus) : bus_(bus) {}
  bool lockedHint() const { return locked_; }
  // Same pattern as SetOnBattery, for LockedHint. The signal is sent from the session's own path,
  // so a listener matching on that path receives it.
  void SetLocked(bool on) {
    locked_ = on;
    QDBusMessage changed = QDBusMessage::createSignal(kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    changed << QString("org.freedesktop.login1.Session") << QVariantMap{{"LockedHint", on}} << QStringList();
    bus_.send(changed);
  }

 private:
  QDBusConnection bus_;
  bool locked_ = false;
};

// Each test gets its own dbus-daemon, whose address reaches the player as DBUS_SYSTEM_BUS_ADDRESS.
// The UPower and logind objects are exported there under their well-known names before any player
// starts.
class BatteryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // --print-address writes the bus address as the daemon's first line of output, which readLine
    // takes. --nofork keeps the daemon a child of the QProcess, so TearDown can kill it.
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(bus.waitForReadyRead(5000)) << "dbus-daemon did not start";
    address = QString::fromUtf8(bus.readLine()).trimmed();
    // The connection is named so TearDown can drop it by the same name.
    QDBusConnection c = QDBusConnection::connectToBus(address, "fake-system-bus");
    ASSERT_TRUE(c.isConnected());
    upower = std::make_unique<FakeUPower>(c);
    ASSERT_TRUE(c.registerObject("/org/freedesktop/UPower", upower.get(), QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(c.registerService("org.freedesktop.UPower"));
    session = std::make_unique<FakeSession>(c);
    // The manager is exported with its slots so GetSessionByPID can be called, while the session
    // and UPower objects export only properties.
    ASSERT_TRUE(c.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(c.registerObject(kSessionPath, session.get(), QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(c.registerService("org.freedesktop.login1"));
  }
  // Asks the player to quit over its control channel, and kills it only if it is still running
  // after three seconds. The bus connection is dropped before the objects it exports are
  // destroyed, and the daemon is stopped last.
  void TearDown() override {
    test::Run(kProgram, {"quit"});
    if (player.state() != QProcess::NotRunning && !player.waitForFinished(3000)) player.kill();
    QDBusConnection::disconnectFromBus("fake-system-bus");
    upower.reset();
    session.reset();
    bus.kill();
    bus.waitForFinished();
  }

  // Removes the mirevale config folder under XDG_CONFIG_HOME and writes a fresh settings file
  // ending in `settings`, so nothing from an earlier test carries over. Returns once the status
  // reports playing, allowing up to ten seconds.
  void Launch(const QByteArray& settings) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir(config + "/mirevale").removeRecursively();
    ASSERT_TRUE(test::WriteSettingsFile(config, settings));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", address);
    player.setProcessEnvironment(env);
    player.start(kProgram, {"--window"});
    ASSERT_TRUE(WaitFor([] { return Status().startsWith("state: playing\n"); }, 10000));
  }
  // The status text the player gives when the program is run with `status`, with a bound of 5000
  // ms passed to Run.
  static QByteArray Status() { return test::Run(kProgram, {"status"}, 5000); }
  // The number on the status line "frames: N", or -1 when there is no such line; "state:
  // playing\nframes: 12\n" gives 12. MultilineOption makes ^ and $ match at each line.
  static long Frames() {
    static const QRegularExpression frames("^frames: (\\d+)$", QRegularExpression::MultilineOption);
    QRegularExpressionMatch m = frames.match(QString::fromUtf8(Status()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
  }

  QProcess bus;
  QString address;
  std::unique_ptr<FakeUPower> upower;
  FakeLoginManager manager;
  std::unique_ptr<FakeSession> session;
  QProcess player;
};

// The frame count is read once the player is paused and again 300 ms later; an unchanged count
// shows nothing was drawn while paused. A growing count after mains returns shows drawing resumed.
TEST_F(BatteryTest, PauseOnBatteryPausesWhileOnBatteryOnly) {
  Launch("Pause on battery=1\n");
  upower->SetOnBattery(true);
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: paused (on battery)\n"); }, 3000)) << Status().toStdString();
  long frames = Frames();
  QTest::qWait(300);
  EXPECT_EQ(Frames(), frames);
  upower->SetOnBattery(false);
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: playing\n"); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return Frames() > frames; }, 3000));
}

// With a cap of 4 frames a second, 2000 ms allows about 8 frames; the upper bound of 10 leaves 2
// for frames at the edges of the window. The lower bound of 2 shows playing did not stop.
TEST_F(BatteryTest, WithoutThePauseSettingBatteryOnlyCapsTheFrameRate) {
  Launch("Frame rate on battery=4\n");
  upower->SetOnBattery(true);
  QTest::qWait(300);  // the change has arrived
  EXPECT_TRUE(Status().startsWith("state: playing\n"));
  long frames = Frames();
  QTest::qWait(2000);
  long drawn = Frames() - frames;
  EXPECT_GE(drawn, 2);
  EXPECT_LE(drawn, 2 * 4 + 2) << "at most four frames a second";
}

// A locked session (a lock screen over the desktop) pauses like a covered
// desktop, whatever the battery does meanwhile, and unlocking resumes.
TEST_F(BatteryTest, ALockedSessionPausesUntilUnlocked) {
  // The status combines the reasons: "locked" alone, then "locked, on battery". Going back to
  // mains leaves the player paused because the lock still holds, and no frame may be drawn
  // meanwhile.
  Launch("Pause on battery=1\n");
  session->SetLocked(true);
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: paused (locked)\n"); }, 3000)) << Status().toStdString();
  long frames = Frames();
  upower->SetOnBattery(true);
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: paused (locked, on battery)\n"); }, 3000));
  upower->SetOnBattery(false);
  QTest::qWait(300);
  EXPECT_EQ(Frames(), frames) << "no frame while locked";
  // Measures the time from sending the unlock signal to the status reporting playing again; the
  // time is printed, not checked.
  QElapsedTimer t;
  t.start();
  session->SetLocked(false);
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: playing\n"); }, 3000)) << Status().toStdString();
  std::cout << "playing again " << t.elapsed() << " ms after the unlock was signalled\n";
  EXPECT_TRUE(WaitFor([&] { return Frames() > frames; }, 3000));
}

// The player already asked when it started: a machine on battery from the
// start pauses at once, and nothing about the bus is said.
TEST_F(BatteryTest, AMachineAlreadyOnBatteryIsSeenAtStart) {
  // The value is set before the player exists, so only the player's own read at start can see it;
  // there is no later change signal. Launch is not used here because it waits for "playing".
  upower->SetOnBattery(true);
  ASSERT_TRUE(test::WriteSettingsFile(qEnvironmentVariable("XDG_CONFIG_HOME"), "Pause on battery=1\n"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SYSTEM_BUS_ADDRESS", address);
  player.setProcessEnvironment(env);
  player.start(kProgram, {"--window"});
  EXPECT_TRUE(WaitFor([] { return Status().startsWith("state: paused (on battery)\n"); }, 10000)) << Status().toStdString();
}

// No system bus at all (the other tests' case): nothing changes, nothing is said.
TEST(NoBus, NothingIsSaidAboutAMissingBus) {
  // NoBus is not a fixture, so no daemon is started, and the address names a socket path that does
  // not exist. The player must still play, and its standard error must mention the bus under none
  // of three spellings.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  QProcess player;
  player.setProcessEnvironment(env);
  player.start(kProgram, {"--window"});
  EXPECT_TRUE(WaitFor([] { return test::Run(kProgram, {"status"}, 5000).startsWith("state: playing\n"); }, 10000));
  test::Run(kProgram, {"quit"});
  // The player must have exited before its standard error is read, so all of its output is there.
  ASSERT_TRUE(player.waitForFinished(5000));
  QByteArray err = player.readAllStandardError();
  EXPECT_FALSE(err.contains("bus") || err.contains("DBus") || err.contains("D-Bus")) << err.toStdString();
}

}  // namespace
}  // namespace mirevale::app

#include "battery_test.moc"
