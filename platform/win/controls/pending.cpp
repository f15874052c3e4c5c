/*
 * Each factory here ignores its arguments and returns a null pointer, so no window and no Qt
 * widget is made.
 */
#include "platform/win/controls/control.h"

std::unique_ptr<Window> CreateMultiLineEntry(const ControlTemplate&, QWidget*) {
  return nullptr;
}
std::unique_ptr<Window> CreateSpinButton(const ControlTemplate&, QWidget*) {
  return nullptr;
}
std::unique_ptr<Window> CreateContainer(const ControlTemplate&, QWidget*) {
  return nullptr;
}
std::unique_ptr<Window> CreateNotebook(const ControlTemplate&, QWidget*) {
  return nullptr;
}
