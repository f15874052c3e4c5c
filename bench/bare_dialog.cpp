// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for start-up time and memory: the least a Qt Widgets
// program does to put a dialog on the screen. One QApplication, one QDialog
// with a line of text and a button, shown, and the event loop until the
// dialog closes or the process is told to end. It reads no files and starts
// no threads of its own, so whatever the real program costs beyond this is
// the program's own.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Bare dialog");
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel("A bare Qt dialog.");
  text->setTextFormat(Qt::PlainText);
  layout->addWidget(text);
  auto* close = new QPushButton("Close");
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(close);
  dialog.show();
  return application.exec();
}
