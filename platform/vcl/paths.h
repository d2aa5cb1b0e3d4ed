#pragma once
// File paths are kept as the file system's own bytes, which is what open() takes; they become
// Unicode only where they meet Qt (dialogs, captions, menus). Windows-1252 is for texts stored
// in drawings, never for paths, which may hold any character the file system allows.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace vcl {

inline QString PathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string QStringToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace vcl
