// A desktop folder for the icon tests and stand-ins for the programs that
// opening an item starts, each writing its arguments to a record file.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

namespace mirevale::app::test {

class DesktopFixture {
 public:
  // Folder "Projects", "notes.txt", "report 2.txt", the picture "sunset.png"
  // (plain red), the launcher "tool.desktop" (executable, "Tool") and
  // "readme.desktop" (not executable, "Read Me"). Stand-ins go first on PATH;
  // the text editor is registered for text/plain through XDG_DATA_HOME.
  DesktopFixture() {
    QDir root(dir.path());
    root.mkpath("Desktop/Projects");
    root.mkpath("bin");
    root.mkpath("data/applications");
    Write("Desktop/notes.txt", "a note\n");
    Write("Desktop/report 2.txt", "numbers\n");
    Write("Desktop/.hidden", "not shown\n");
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    red.save(desktop() + "/sunset.png");
    Write("Desktop/tool.desktop",
          "[Desktop Entry]\nType=Application\nName=Tool\nIcon=utilities-terminal\nExec=\"" + bin() +
              "/tool\" --start \"two words\" %F\n",
          true);
    Write("Desktop/readme.desktop",
          "[Desktop Entry]\nType=Application\nName=Read Me\nExec=" + bin() + "/tool --must-not-run\n");
    Recorder("xdg-open");
    Recorder("tool");
    Recorder("editor");
    Write("bin/xdg-mime", "#!/bin/sh\necho editor.desktop\n", true);
    Write("data/applications/editor.desktop",
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + bin() + "/editor --edit %f\n");
    oldPath_ = qgetenv("PATH");
    oldData_ = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", (bin() + ":").toLocal8Bit() + oldPath_);
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
  }
  ~DesktopFixture() {
    qputenv("PATH", oldPath_);
    if (oldData_.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldData_);
  }

  QString desktop() const { return dir.path() + "/Desktop"; }
  QString bin() const { return dir.path() + "/bin"; }
  QString places() const { return dir.path() + "/config/desktop-icons.json"; }
  // What the stand-in `name` was started with, one line a start.
  QString Record(const QString& name) const {
    QFile f(dir.path() + "/" + name + ".log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  void Write(const QString& relative, const QString& text, bool executable = false) {
    QDir().mkpath(QFileInfo(dir.path() + "/" + relative).absolutePath());
    QFile f(dir.path() + "/" + relative);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
  }

  QTemporaryDir dir;

 private:
  void Recorder(const QString& name) {
    Write("bin/" + name,
          "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + dir.path() + "/" + name +
              ".log'\necho >> '" + dir.path() + "/" + name + ".log'\n",
          true);
  }
  QByteArray oldPath_, oldData_;
};

}  // namespace mirevale::app::test
