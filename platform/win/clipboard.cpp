/*
 * Maps clipboard format numbers to MIME types and gives access to one clipboard data object.
 * Registered names live in a process-wide table that RegisterClipboardFormat() fills and
 * ClipboardFormatMime() reads back by number. Reading and writing both ask System() first and fall
 * back to the object in Local() when there is no GUI application, so the two sides agree on which
 * store is in use.
 */
#include "platform/win/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>
#include <memory>
#include <string>

namespace win {
namespace {

// Two views of one table, filled together: byKey finds a number whatever the case, byNumber keeps
// the spelling of the first registration. After "Rich Text" gets 0xC000, "RICH TEXT" returns
// 0xC000 too and the MIME type still says "Rich Text".
struct Registered {
  std::map<std::string, unsigned> byKey;  // lower-cased name
  std::map<unsigned, std::string> byNumber;
  unsigned next = 0xC000;
};

Registered& Formats() {
  static Registered r;
  return r;
}

// Folds only ASCII letters, so the result does not depend on the locale and bytes above 0x7F must
// match exactly.
std::string Lower(const char* s) {
  std::string out;
  for (; *s; ++s) out += (*s >= 'A' && *s <= 'Z') ? char(*s - 'A' + 'a') : *s;
  return out;
}

QClipboard* System() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

std::unique_ptr<QMimeData>& Local() {
  static std::unique_ptr<QMimeData> data = std::make_unique<QMimeData>();
  return data;
}

}  // namespace

unsigned RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  Registered& r = Formats();
  const std::string key = Lower(name);
  auto it = r.byKey.find(key);
  if (it != r.byKey.end()) return it->second;
  // Numbers stop at 0xFFFF, which leaves room for 16384 names. The lookup comes first, so known
  // names still resolve when the range is used up.
  if (r.next > 0xFFFF) return 0;
  const unsigned number = r.next++;
  r.byKey.emplace(key, number);
  r.byNumber.emplace(number, name);
  return number;
}

QString ClipboardFormatMime(unsigned format) {
  switch (format) {
    case CF_TEXT:
      return QStringLiteral("text/plain");
    case CF_BITMAP:
      return QStringLiteral("application/x-qt-image");
    case CF_ENHMETAFILE:
      return QStringLiteral("image/x-emf");
    default:
      break;
  }
  const Registered& r = Formats();
  auto it = r.byNumber.find(format);
  if (it == r.byNumber.end()) return {};
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
      .arg(QString::fromLatin1(it->second.c_str()));
}

const QMimeData* ClipboardData() {
  if (QClipboard* c = System()) {
    static const QMimeData empty;
    const QMimeData* d = c->mimeData();
    return d ? d : &empty;
  }
  return Local().get();
}

void ClipboardSet(QMimeData* data) {
  // Null means clearing: an empty object replaces the old contents, which keeps Local() from
  // becoming null.
  if (!data) data = new QMimeData;
  if (QClipboard* c = System()) {
    c->setMimeData(data);
    return;
  }
  Local().reset(data);
}

}  // namespace win
