// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of a shown note: the least a Qt Widgets program does to
// take a note, answer it, log it and show it in a dialog of its own. It
// listens on a port, reads each connection until the note message is whole
// (or 3072 bytes, or the peer closes), answers "OK\r\n", appends the note
// to its log and shows
// it in a QDialog laid out as a received note is: the host in a group box,
// the note in a read-only, word-wrapped QPlainTextEdit framed by a group box
// titled with the sender's name, and three buttons. The notes of one turn
// of the event loop share one open of the log, which is opened and locked at
// the turn's first note and closed before the loop waits again, as the
// program's listener shares it.
//
//   bare_note_program PORT LOGFILE
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int RECEIVE_CAPACITY = 3072;
const char SEPARATOR[] = "===========================================\r\n";

struct Note {
  std::string name;
  std::string text;
};

int LengthAt(const QByteArray& bytes, int at) {
  if (bytes.size() < at + 4) {
    return -1;
  }
  return std::atoi(bytes.mid(at, 4).constData());
}

bool Whole(const QByteArray& bytes) {
  const int name = LengthAt(bytes, 0);
  const int note = name < 0 ? -1 : LengthAt(bytes, 4 + name);
  return note >= 0 && bytes.size() >= 8 + name + note;
}

Note Split(const QByteArray& bytes) {
  const int name = std::max(0, LengthAt(bytes, 0));
  Note note;
  note.name = bytes.mid(4, name).toStdString();
  note.text = bytes.mid(8 + name).toStdString();
  return note;
}

// The log of this turn of the event loop, -1 until a note comes.
int TurnLog = -1;

void EndTurn() {
  if (TurnLog >= 0) {
    close(TurnLog);
    TurnLog = -1;
  }
}

void Log(const char* path, const std::string& text) {
  const std::string stamp =
      QDateTime::currentDateTime().toString("yyyy/MM/d hh:mm:ss.zzz").toStdString();
  const std::string entry =
      SEPARATOR + stamp.substr(0, stamp.size() - 1) + "\r\n" + text + SEPARATOR;
  if (TurnLog < 0) {
    TurnLog = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (TurnLog < 0) {
      return;
    }
    if (flock(TurnLog, LOCK_EX) != 0) {
      EndTurn();
      return;
    }
  }
  if (write(TurnLog, entry.data(), entry.size()) < 0) {
    std::perror("write");
  }
}

void Show(const Note& note, const QString& host, int number) {
  auto* dialog = new QDialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(
      QString("Note # %1 @ %2").arg(number).arg(QDateTime::currentDateTime().toString()));
  dialog->setFixedSize(332, 195);
  auto* from = new QGroupBox("Note From:", dialog);
  from->setGeometry(12, 8, 300, 32);
  auto* hostLabel = new QLabel(host, from);
  hostLabel->setTextFormat(Qt::PlainText);
  hostLabel->setGeometry(12, 14, 276, 14);
  auto* frame = new QGroupBox(QString::fromUtf8(note.name.c_str()), dialog);
  frame->setGeometry(12, 52, 300, 100);
  auto* text = new QPlainTextEdit(frame);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setGeometry(12, 18, 276, 76);
  text->setPlainText(QString::fromUtf8(note.text.c_str()));
  auto* close = new QPushButton("Close", dialog);
  close->setGeometry(252, 162, 60, 24);
  close->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
  (new QPushButton("Reply", dialog))->setGeometry(180, 162, 60, 24);
  (new QPushButton("Reply Include", dialog))->setGeometry(75, 162, 98, 24);
  dialog->show();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_note_program PORT LOGFILE\n");
    return 2;
  }
  QApplication application(argc, argv);
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &EndTurn);
  const char* logPath = argv[2];
  QTcpServer server;
  int number = 0;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      auto* bytes = new QByteArray;
      auto* done = new bool(false);
      auto finish = [socket, bytes, done, logPath, &number] {
        if (*done) {
          return;
        }
        *done = true;
        const Note note = Split(*bytes);
        const QString host = socket->peerAddress().toString();
        Log(logPath, "<<<--- Received Jotnet !\r\n" + note.name + "\r\n" + host.toStdString() +
                         "\r\n" + note.text + "\r\n");
        socket->write("OK\r\n");
        socket->disconnectFromHost();
        Show(note, host, ++number);
      };
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, bytes, finish] {
        bytes->append(socket->read(RECEIVE_CAPACITY - bytes->size()));
        if (bytes->size() >= RECEIVE_CAPACITY || Whole(*bytes)) {
          finish();
        }
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, bytes, done, finish] {
        finish();
        delete bytes;
        delete done;
        socket->deleteLater();
      });
    }
  });
  if (!server.listen(QHostAddress::AnyIPv4, static_cast<quint16>(std::atoi(argv[1])))) {
    std::fprintf(stderr, "cannot listen: %s\n", server.errorString().toUtf8().constData());
    return 1;
  }
  return application.exec();
}
