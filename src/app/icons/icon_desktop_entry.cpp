/*
 * Reads launcher bytes into a DesktopEntry and splits an Exec value into arguments.
 * ParseDesktopEntry decodes UTF-8, reads the key=value lines of the first group only, unescapes
 * each value and picks the localised name last. SplitExec walks the string one character at a
 * time, resolving quotes and % codes, and appends the file when no code used it.
 */
#include "app/icons/icon_desktop_entry.h"

#include <QStringDecoder>
#include <QUrl>

namespace mirevale::app {

namespace {

// The escapes every string value may carry: \s \n \t \r \\.
QString Unescape(QStringView v) {
  QString out;
  out.reserve(v.size());
  for (qsizetype i = 0; i < v.size(); ++i) {
    // A lone backslash at the very end is kept as it is.
    if (v[i] != u'\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[++i].unicode()) {
      case 's': out += u' '; break;
      case 'n': out += u'\n'; break;
      case 't': out += u'\t'; break;
      case 'r': out += u'\r'; break;
      case '\\': out += u'\\'; break;
      default: out += u'\\', out += v[i]; break;  // kept for Exec's own quoting
    }
  }
  return out;
}

}  // namespace

std::optional<DesktopEntry> ParseDesktopEntry(QByteArrayView bytes, const QString& locale) {
  if (bytes.size() > kMaxDesktopEntryBytes) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  // A stateless decoder flags any invalid sequence, so a file that is partly in another encoding
  // is rejected whole.
  if (utf8.hasError()) return std::nullopt;

  // "de_DE" gives "de". A locale without '_' gives itself, so both keys are the same and the exact
  // one wins.
  const QString lang = locale.section(u'_', 0, 0);
  const QString exactKey = "Name[" + locale + "]", langKey = "Name[" + lang + "]";
  DesktopEntry e;
  QString nameExact, nameLang;
  bool inGroup = false, seenGroup = false;
  for (QStringView line : QStringView(text).split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Only the first group describes the entry; later ones are actions.
      if (seenGroup) break;
      inGroup = line == u"[Desktop Entry]";
      seenGroup = true;
      if (!inGroup) return std::nullopt;
      continue;
    }
    if (!inGroup) continue;
    qsizetype eq = line.indexOf(u'=');
    // eq is -1 for a line without '=' and 0 for an empty key; both are skipped.
    if (eq <= 0) continue;
    QStringView key = line.left(eq).trimmed();
    QString value = Unescape(line.mid(eq + 1).trimmed());
    if (key == u"Type") e.type = value;
    else if (key == u"Name") e.name = value;
    else if (!locale.isEmpty() && key == exactKey) nameExact = value;
    else if (!lang.isEmpty() && key == langKey) nameLang = value;
    else if (key == u"Icon") e.icon = value;
    else if (key == u"Exec") e.exec = value;
    else if (key == u"URL") e.url = value;
    else if (key == u"Path") e.workingDir = value;
  }
  if (!inGroup) return std::nullopt;
  // Applied after the loop, so the localised name wins whether its line comes before or after the
  // plain Name line.
  if (!nameExact.isEmpty()) e.name = nameExact;
  else if (!nameLang.isEmpty()) e.name = nameLang;
  if (e.name.isEmpty()) return std::nullopt;
  return e;
}

std::optional<QStringList> SplitExec(const QString& exec, const QString& file) {
  QStringList args;
  bool usedFile = false;
  QString arg;
  bool inArg = false;    // something (maybe an empty quoted "") was started
  bool dropArg = false;  // the argument was only a code that expands to nothing

  auto finish = [&] {
    if (inArg && !(dropArg && arg.isEmpty())) args << arg;
    arg.clear();
    inArg = dropArg = false;
  };

  for (qsizetype i = 0; i < exec.size(); ++i) {
    QChar c = exec[i];
    if (c == u' ' || c == u'\t' || c == u'\n') {
      finish();
    } else if (c == u'"') {
      // Set before the loop, so an empty "" still yields an empty argument.
      inArg = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return std::nullopt;  // unterminated quote
        QChar q = exec[i];
        if (q == u'"') break;
        if (q == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) q = exec[++i];
        arg += q;
      }
    } else if (c == u'%' && i + 1 < exec.size()) {
      // A '%' at the very end fails i + 1 < size and is kept as a plain character.
      QChar code = exec[++i];
      inArg = true;
      if (code == u'%') {
        arg += u'%';
      } else if (QStringView(u"fFuU").contains(code) && !file.isEmpty()) {
        arg += (code == u'u' || code == u'U') ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) : file;
        usedFile = true;
      } else {
        // An argument made only of such codes, like "%i", vanishes in finish; "a%i" keeps "a".
        dropArg = true;
      }
    } else {
      inArg = true;
      arg += c;
    }
  }
  finish();
  if (args.isEmpty()) return std::nullopt;
  // Example: exec "viewer" with file /x gives [viewer, /x]; "viewer %f" puts /x in place and
  // appends nothing.
  if (!file.isEmpty() && !usedFile) args << file;
  return args;
}

}  // namespace mirevale::app
