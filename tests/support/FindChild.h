#pragma once
// The window's widgets and actions as a test reaches them: by the object names the window gives
// them (QObject::findChild), so the window needs no accessor per control.
#include <memory>
#include <stdexcept>
#include <string>

#include <QObject>
#include <QString>

namespace madorin::test {

inline const QObject* objectOf(const QObject* object) { return object; }
inline const QObject* objectOf(const QObject& object) { return &object; }
template <class P> const QObject* objectOf(const std::unique_ptr<P>& object) { return object.get(); }

// The child of root named name; a missing one ends the test with a failure (gtest reports the
// exception) instead of a crash on a null pointer.
template <class T, class Root> T* child(const Root& root, const char* name) {
  T* found = objectOf(root)->template findChild<T*>(QString::fromLatin1(name));
  if (!found)
    throw std::runtime_error(std::string("no child named ") + name);
  return found;
}

} // namespace madorin::test
